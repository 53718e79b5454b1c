// A 2,000-key file read key by key: once the file is parsed, a read of an
// unchanged file must cost a small fraction of a parse.
#include "util/ini_document.h"
#include "util/ini_file.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Twenty sections of kKeys / 20 = 100 keys each; SectionOf relies on that 100, so changing kKeys
// alone would make SectionOf name the wrong section for most keys.
constexpr int kKeys = 2000;

// Builds the test file once: `content` is kept in memory so the parse benchmarks never touch the
// disk, and `keys` lists every key in file order, so index i maps to its section through
// SectionOf.
struct Fixture {
    fs::path file;
    std::string content;
    std::vector<std::string> keys;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "partcalc-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside `pattern`'s own buffer, so a fresh directory holds
        // big.ini and the destructor can remove the whole directory.
        file = fs::path(::mkdtemp(pattern.data())) / "big.ini";
        for (int s = 0; s < 20; ++s) {
            content += "[Section" + std::to_string(s) + "]\n";
            for (int k = 0; k < kKeys / 20; ++k) {
                const std::string key = "Key" + std::to_string(s * 100 + k);
                content += key + " = value of " + key + " with some text\n";
                keys.push_back(key);
            }
        }
        std::ofstream(file) << content;
    }
    ~Fixture() { fs::remove_all(file.parent_path()); }
    // Index i lies in section i / 100; for example i = 250 gives Section2, and the loop above
    // named that key Key250 (s = 2, k = 50).
    std::string SectionOf(std::size_t i) const { return "Section" + std::to_string(i / 100); }
};

// A function-local static, so every benchmark shares one file written on first use and removed
// when the program exits.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

double ParseSeconds() {
    std::vector<double> runs;
    for (int i = 0; i < 21; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto document = partcalc::IniDocument::Parse(Data().content);
        benchmark::DoNotOptimize(document);
        runs.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The median of 21 runs (element 10 after nth_element) keeps one slow parse from skewing the
    // divisor.
    std::nth_element(runs.begin(), runs.begin() + 10, runs.end());
    return runs[10];
}

void BM_ParseFile(benchmark::State& state) {
    for (auto _ : state) {
        auto document = partcalc::IniDocument::Parse(Data().content);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_ParseFile)->Unit(benchmark::kMicrosecond);

void BM_ReadKeyCached(benchmark::State& state) {
    const auto& data = Data();
    const std::string file = data.file.string();
    (void)partcalc::ReadIniString(file, "Section0", "Key0", "");
    std::size_t i = 0;
    for (auto _ : state) {
        auto value = partcalc::ReadIniString(file, data.SectionOf(i), data.keys[i], "");
        benchmark::DoNotOptimize(value);
        // Walks through all 2,000 keys in turn and wraps around, so the reads do not all hit one
        // entry.
        i = (i + 1) % data.keys.size();
    }
    // Time of one read divided by the time of one parse of the same file.
    state.counters["read_per_parse"] =
        benchmark::Counter(ParseSeconds(), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadKeyCached)->Unit(benchmark::kMicrosecond);

void BM_ReadKeyAfterChange(benchmark::State& state) {
    const auto& data = Data();
    const std::string file = data.file.string();
    for (auto _ : state) {
        state.PauseTiming();
        // The same content is rewritten with the timer paused, so every timed read meets a file
        // that changed on disk and pays for the reload.
        std::ofstream(data.file) << data.content; // a new version on disk
        state.ResumeTiming();
        auto value = partcalc::ReadIniString(file, "Section19", "Key1999", "");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ReadKeyAfterChange)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
