// Loading a generated catalogue of 254 sheets (40 parameters each, half of
// them with 50-item lists, and a 60-line proof file) through the real data
// library, without any window. The sizes 64 and 128 show whether loading
// grows faster than the catalogue. Its goal is a time of its own (40 ms at 254
// sheets); the start-ups are in startup_bench.
//
// Three cases:
// - Cold: the first start-up after a change. Every iteration loads a fresh
//   copy of the catalogue under a new path with an empty catalogue cache, so
//   the data library parses and compiles every data file, every ini file is
//   read once and the catalogue cache is written; the memory the previous
//   iteration freed is handed back to the system first. The operating system's
//   file cache is warm (the copies were just written).
// - Cached: every later start-up: the same fresh copies, each with its
//   catalogue cache filled by an untimed load before.
// - Warm: the catalogue loaded again with the library's file caches filled
//   and no catalogue cache, which isolates the work of the loader and the
//   library's calls.
// Freeing the loaded catalogue is not timed: a start-up never does it.
//
// Instruction counts for comparing changes (deterministic, unlike the times):
//   valgrind --tool=callgrind --toggle-collect='*TimedLoad*'
//     catalog_load_bench --benchmark_filter='Warm/64$' --benchmark_min_time=0.01
// and divide by the number of calls of TimedLoad.
#include "catalog/catalog_loading.h"
#include "generated_catalogue.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace partcalc;
using namespace bench;
namespace fs = std::filesystem;

constexpr int kColdIterations = 5;

// The data library, opened once as at start-up.
struct DataSession {
    std::int16_t status = 0;
    std::int16_t handle = 0;
    DataLibrary data{SharedLibrary(fs::path(PARTCALC_DATA_LIBRARY)), status};
    MessageTable messages;
    NoCursor cursor;

    DataSession() {
        data.Lib_Cbf_InitData(handle);
        messages.Store(12, "Copy");
        messages.Store(13, "Mean");
    }
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;
    ~DataSession() { data.Lib_Cbf_CloseData(handle); }

    bool Load(const Catalogue& catalogue, KDDBSheets& sheets, std::size_t expected,
              const std::optional<fs::path>& cache) {
        ::setenv("TESSARON_HOME", catalogue.root.c_str(), 1);
        CatalogFiles files;
        CatalogContext context{
            data, handle, "ISO", "en", messages, cursor, catalogue.root / "partcalc.ini"};
        return LoadSheets(sheets, files, context, cache) && sheets.Sheets.Count() == expected;
    }
};

// What a load costs besides instructions: memory the heap took on, and page
// faults (fresh memory is the largest part of a cold load's time).
struct MemoryUse {
    std::size_t heapBytes = 0;
    long faults = 0;

    static MemoryUse Now() {
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        return {::mallinfo2().uordblks, usage.ru_minflt};
    }
};

// The timed load, kept out of line so that callgrind can collect exactly it.
[[gnu::noinline]] bool TimedLoad(DataSession& session, const Catalogue& catalogue,
                                 KDDBSheets& sheets, std::size_t expected,
                                 const std::optional<fs::path>& cache) {
    return session.Load(catalogue, sheets, expected, cache);
}

// The catalogue cache of a catalogue copy: a folder of its own.
fs::path CacheOf(const Catalogue& catalogue) {
    return catalogue.root / "cache" / "partcalc";
}

void BM_LoadCatalogueWarm(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const Catalogue catalogue(static_cast<int>(count));
    LetFilesAge();
    DataSession session;
    std::optional<KDDBSheets> sheets(std::in_place);
    if (!session.Load(catalogue, *sheets, count, std::nullopt)) {
        state.SkipWithError("the catalogue did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        sheets.emplace();
        state.ResumeTiming();
        if (!TimedLoad(session, catalogue, *sheets, count, std::nullopt)) {
            state.SkipWithError("the catalogue did not load");
            break;
        }
        benchmark::DoNotOptimize(*sheets);
    }
    state.counters["sheets"] = static_cast<double>(count);
}
BENCHMARK(BM_LoadCatalogueWarm)->Arg(64)->Arg(128)->Arg(254)->Unit(benchmark::kMillisecond);

void LoadFreshCopies(benchmark::State& state, bool cached) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // Every iteration gets a catalogue under a path the library has not seen.
    std::vector<std::unique_ptr<Catalogue>> copies;
    for (int i = 0; i < kColdIterations; ++i) {
        copies.push_back(std::make_unique<Catalogue>(static_cast<int>(count)));
    }
    LetFilesAge();
    auto session = std::make_unique<DataSession>();
    std::optional<KDDBSheets> sheets;
    if (cached) {
        for (const auto& copy : copies) {
            KDDBSheets filling;
            if (!session->Load(*copy, filling, count, CacheOf(*copy))) {
                state.SkipWithError("the catalogue did not load");
                return;
            }
        }
        // The library has seen these paths: a start-up has not.
        session.reset();
        session = std::make_unique<DataSession>();
    }
    std::size_t next = 0;
    double heapBytes = 0;
    double faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheets.emplace();
        // A start-up takes its memory fresh from the system.
        ::malloc_trim(0);
        const auto before = MemoryUse::Now();
        state.ResumeTiming();
        const Catalogue& copy = *copies[next++];
        if (!TimedLoad(*session, copy, *sheets, count, CacheOf(copy))) {
            state.SkipWithError("the catalogue did not load");
            break;
        }
        state.PauseTiming();
        const auto after = MemoryUse::Now();
        heapBytes += static_cast<double>(after.heapBytes) - static_cast<double>(before.heapBytes);
        faults += static_cast<double>(after.faults - before.faults);
        state.ResumeTiming();
        benchmark::DoNotOptimize(*sheets);
    }
    state.counters["sheets"] = static_cast<double>(count);
    state.counters["heap_MB"] =
        benchmark::Counter(heapBytes / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}
void BM_LoadCatalogueCold(benchmark::State& state) {
    LoadFreshCopies(state, false);
}
void BM_LoadCatalogueCached(benchmark::State& state) {
    LoadFreshCopies(state, true);
}
BENCHMARK(BM_LoadCatalogueCached)
    ->Arg(254)
    ->Iterations(kColdIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCatalogueCold)
    ->Arg(64)
    ->Arg(128)
    ->Arg(254)
    ->Iterations(kColdIterations)
    ->Unit(benchmark::kMillisecond);

// The floor of any loading: reading every file of the catalogue (profile,
// sheet list, data and proof files) once, whole, from fresh copies as the cold
// load does. It leaves out all parsing, the data library and the sheet model.
[[gnu::noinline]] std::size_t ReadEveryFile(const Catalogue& catalogue) {
    std::size_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(catalogue.root)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            bytes += text.size();
        }
    }
    return bytes;
}

void BM_ReadCatalogueFiles(benchmark::State& state) {
    std::vector<std::unique_ptr<Catalogue>> copies;
    for (int i = 0; i < kColdIterations; ++i) {
        copies.push_back(std::make_unique<Catalogue>(static_cast<int>(state.range(0))));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadEveryFile(*copies[next++]));
    }
}
BENCHMARK(BM_ReadCatalogueFiles)
    ->Arg(254)
    ->Iterations(kColdIterations)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
