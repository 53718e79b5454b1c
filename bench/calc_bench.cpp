// Recalculating a drawing's parts: partcalc-calc's store into protocols of the
// sample's bolt, one protocol an iteration, against the floor of the ini
// layer alone writing the same keys and values into a file in one update.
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

constexpr int kProtocols = 20;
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

void BM_RecalculateProtocol(benchmark::State& state) {
    SampleProtocols sample;
    for (int i = 0; i < kProtocols; ++i) {
        sample.Prepare(ProtocolName(i), kBolt);
    }
    Calculator calculator = MakeCalculator(sample);
    int i = 0;
    for (auto _ : state) {
        const SheetReport report = calculator.CalculateProtocol(ProtocolName(i), true);
        if (!report.stored) {
            state.SkipWithError("the protocol was not stored");
            break;
        }
        i = (i + 1) % kProtocols;
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall-clock: the store waits for the disk, which CPU time does not see.
BENCHMARK(BM_RecalculateProtocol)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    std::vector<fs::path> files;
    for (int i = 0; i < kProtocols; ++i) {
        files.push_back(sample.Root() / ("F" + std::to_string(i) + ".tmp"));
    }
    int i = 0;
    for (auto _ : state) {
        UpdateIniFile(files[static_cast<std::size_t>(i)], [&](IniDocument& document) {
            for (std::size_t s = 0; s < sections.size(); ++s) {
                for (const auto& [key, value] : sections[s]) {
                    document.Set(kSections[s], key, value);
                }
            }
        });
        i = (i + 1) % kProtocols;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_IniOnlyProtocolFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
