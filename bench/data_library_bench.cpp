// The data library on a generated data file of 40 key and 200 computed
// variables (formulas and table lookups): one confirm's work (set every key,
// read every computed value) against opening the file uncached (parse and
// compile). Switching between cached files must stay far below the latter.
#include "vokcbf.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Sizes of the generated file: 40 key variables, 200 computed variables and 10 lookup tables.
constexpr int keys = 40;
constexpr int computed = 200;
constexpr int tables = 10;

// The variant goes into the first comment line, so files of different variants differ in content
// while defining the same variables.
std::string generatedFile(int variant) {
    std::string s =
        "# generated, variant " + std::to_string(variant) + "\n[part]\ncaption = Bench\n";
    for (int k = 1; k <= keys; ++k) {
        s += "[key k" + std::to_string(k) + "]\ntext = Key " + std::to_string(k) +
             "\nunit = mm\ndefault = " + std::to_string(k % 20 + 1) + "\n";
    }
    // Table t has 20 rows in three columns: key k<t>, then v = r × 1.5 + t and w = r × t. For
    // example, row 2 of t3 is "2 | 6.000000 | 6".
    for (int t = 1; t <= tables; ++t) {
        s += "[table t" + std::to_string(t) + "]\ncolumns = k" + std::to_string(t) + " | v | w\n";
        for (int r = 1; r <= 20; ++r) {
            s += "row = " + std::to_string(r) + " | " + std::to_string(r * 1.5 + t) + " | " +
                 std::to_string(r * t) + "\n";
        }
    }
    for (int c = 1; c <= computed; ++c) {
        const auto n = std::to_string(c);
        s += "[calc c" + n + "]\nunit = mm\n";
        // Every fifth computed variable, 40 of the 200, is a table lookup. The table is c / 5 % 10
        // + 1, with column v for odd c and w for even c. So c = 5 reads t2.v, c = 10 reads t3.w,
        // and c = 50 wraps to t1.w.
        if (c % 5 == 0) {
            s += "lookup = t" + std::to_string(c / 5 % tables + 1) + (c % 2 ? ".v" : ".w") + "\n";
        } else if (c < 3) {
            s += "formula = k" + n + " * 2 + sqrt(k" + std::to_string(c + 10) + ")\n";
        } else {
            // Keys are picked as (c × 7 + i) % 40 + 1; for c = 3, i = 1 gives k22. Each later
            // formula also reads c-1 and c-2, so every computed value depends on the ones before
            // it.
            const auto k = [&](int i) { return "k" + std::to_string((c * 7 + i) % keys + 1); };
            s += "formula = " + k(1) + " * 2 + c" + std::to_string(c - 1) + " / 3 + sin(rad(" +
                 k(2) + ")) + (" + k(3) + " > 10 ? max(" + k(4) + ", c" + std::to_string(c - 2) +
                 ") : min(" + k(5) + ", 1))\n";
        }
    }
    return s;
}

// A generated data file in the temp directory, named by process id so parallel runs do not share
// it. The destructor deletes it.
struct BenchFile {
    BenchFile()
        : path(std::filesystem::temp_directory_path() /
               ("vokcbf_bench_" + std::to_string(::getpid()) + ".cbf")) {}
    ~BenchFile() { std::filesystem::remove(path); }
    void write(int variant) const {
        std::ofstream(path, std::ios::trunc) << generatedFile(variant);
    }
    std::filesystem::path path;
};

void BM_SetAllKeysReadAllComputed(benchmark::State& state) {
    BenchFile file;
    file.write(0);
    int32_t h = 0;
    // The library returns the handle as a 32-bit value, while the other calls take it narrowed to
    // 16 bits.
    Cbf_InitData(&h, 0);
    const auto handle = static_cast<int16_t>(h);
    if (Cbf_SetDataFile(handle, file.path.c_str()) != CBF_OK) {
        state.SkipWithError("the generated file was refused");
        return;
    }
    // round advances each iteration, so every key gets a value different from the last round's. (k
    // + round) % 20 + 1 stays within 1 to 20, the range of the tables' first column.
    int round = 0;
    std::string value(40, ' ');
    for (auto _ : state) {
        ++round;
        for (int k = 1; k <= keys; ++k) {
            const auto text = std::to_string((k + round) % 20 + 1);
            int32_t number = 0;
            // The loop numbers the keys 1 to 40 and the computed variables 41 to 240, in the order
            // the file defines them.
            Cbf_SetVarValue(handle, static_cast<int16_t>(k), text.c_str(), &number);
        }
        for (int v = keys + 1; v <= keys + computed; ++v) {
            // The 40-character buffer is refilled with spaces before each read, so no text is left
            // over from the previous value.
            value.assign(40, ' ');
            benchmark::DoNotOptimize(
                Cbf_GetVarValue(handle, static_cast<int16_t>(v), value.data()));
        }
    }
    Cbf_CloseData(handle);
}
BENCHMARK(BM_SetAllKeysReadAllComputed)->Unit(benchmark::kMicrosecond);

void BM_OpenUncached(benchmark::State& state) {
    BenchFile file;
    int32_t h = 0;
    Cbf_InitData(&h, 0);
    const auto handle = static_cast<int16_t>(h);
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        file.write(++variant); // other content: the cache must parse and compile again
        state.ResumeTiming();
        if (Cbf_SetDataFile(handle, file.path.c_str()) != CBF_OK) {
            state.SkipWithError("the generated file was refused");
            break;
        }
    }
    Cbf_CloseData(handle);
}
BENCHMARK(BM_OpenUncached)->Unit(benchmark::kMicrosecond);

void BM_SwitchBackCached(benchmark::State& state) {
    BenchFile file;
    file.write(0);
    int32_t h = 0;
    Cbf_InitData(&h, 0);
    const auto handle = static_cast<int16_t>(h);
    // This first open is untimed, so the loop measures only reopening a path the library has
    // already opened.
    Cbf_SetDataFile(handle, file.path.c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Cbf_SetDataFile(handle, file.path.c_str()));
    }
    Cbf_CloseData(handle);
}
BENCHMARK(BM_SwitchBackCached)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
