// Recalculating a drawing's parts: partcalc-calc's store into 1,000 protocols
// of the sample's bolt in a temp directory that holds them all, one batch an
// iteration, against the floor of the ini layer alone writing the same keys
// and values into 1,000 files of that directory, one update each. The floor
// leaves out reading the protocol as start-up reads it, the catalogue, the
// proofs and the computed values, the protocol library's escaping, and the
// second replacement of each file (the session keys go in one, the values
// and the return code in the protocol library's close).
#include "calc/calculator.h"
#include "calc/sample_protocols.h"
#include "util/ini_file.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace partcalc;
using namespace partcalc::calc;
using namespace partcalc::testing;
namespace fs = std::filesystem;

constexpr int kProtocols = 1000;
const HostProtocol kBolt{"hexbolt", {{"d", "12"}, {"l", "45"}, {"cls", "10.9"}}};
// Every section confirm writes into a session file.
const char* const kSections[] = {"Protocol", "GlobalData", "DataParams", "Acad", "View", "Main"};

std::string ProtocolName(int i) {
    return "P" + std::to_string(i);
}

Calculator MakeCalculator(const SampleProtocols& sample) {
    CalcInstallation installation;
    installation.programDirectory = sample.Program();
    installation.protocolLibrary = PARTCALC_PROTOCOL_LIBRARY;
    installation.dataLibrary = PARTCALC_DATA_LIBRARY;
    return Calculator(installation);
}

void BM_RecalculateProtocols(benchmark::State& state) {
    SampleProtocols sample;
    for (int i = 0; i < kProtocols; ++i) {
        sample.Prepare(ProtocolName(i), kBolt);
    }
    Calculator calculator = MakeCalculator(sample);
    for (auto _ : state) {
        for (int i = 0; i < kProtocols; ++i) {
            if (!calculator.CalculateProtocol(ProtocolName(i), true).stored) {
                state.SkipWithError("a protocol was not stored");
                return;
            }
        }
    }
    state.counters["protocols"] = kProtocols;
}
// Wall-clock: the store waits for the disk, which CPU time does not see.
BENCHMARK(BM_RecalculateProtocols)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IniOnlyProtocolFloor(benchmark::State& state) {
    // The keys and values of a protocol after the calculator stored it.
    SampleProtocols sample;
    sample.Prepare("STORED", kBolt);
    {
        Calculator calculator = MakeCalculator(sample);
        if (!calculator.CalculateProtocol("STORED", true).stored) {
            state.SkipWithError("the protocol was not stored");
            return;
        }
    }
    const IniDocument stored = IniDocument::Parse(ReadFile(sample.SessionFile("STORED")));
    std::vector<std::vector<std::pair<std::string, std::string>>> sections;
    std::size_t keys = 0;
    for (const char* section : kSections) {
        sections.push_back(stored.Entries(section));
        keys += sections.back().size();
    }
    // Beside the protocols, so that the directory holds as many files.
    for (int i = 0; i < kProtocols; ++i) {
        sample.Prepare(ProtocolName(i), kBolt);
    }
    std::vector<fs::path> files;
    for (int i = 0; i < kProtocols; ++i) {
        files.push_back(sample.Temp() / ("F" + std::to_string(i) + ".tmp"));
    }
    for (auto _ : state) {
        for (const fs::path& file : files) {
            UpdateIniFile(file, [&](IniDocument& document) {
                for (std::size_t s = 0; s < sections.size(); ++s) {
                    for (const auto& [key, value] : sections[s]) {
                        document.Set(kSections[s], key, value);
                    }
                }
            });
        }
    }
    state.counters["protocols"] = kProtocols;
    state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_IniOnlyProtocolFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
