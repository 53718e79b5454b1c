// Checking a generated catalogue (bench/generated_catalogue.h) as
// partcalc-check does, next to its floor measured in the same run: the module
// loading the same catalogue through the same data library. The check reads
// all the module reads and then computes every strict-list combination (a
// sample of 1,000 a sheet here, since each sheet's 20 lists of 50 items give
// far more), so the ratio says what the checks cost beyond the loading. The
// chain is one sheet of 8,000 computed variables, each computed from the one
// before, with a three-item strict list that every one of them reads: the
// check's cost must grow with the file, as the loading's does. The floor
// leaves out everything the check adds: the second reading of the data file
// for its lines, the proof and message checks, the extender scenarios and
// the strict-list combinations, each of which computes every value again.
#include "catalog/catalog_loading.h"
#include "checker/installation_check.h"
#include "generated_catalogue.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace partcalc;
using bench::Catalogue;

// The messages the generated proof files name.
void WriteMessages(const Catalogue& catalogue) {
    std::ofstream(catalogue.root / "partcalc.msg")
        << "0: Generated\n12: Copy\n13: Mean\n45: |1 must not be above 0\n";
}

void CheckTimed(benchmark::State& state, const Catalogue& catalogue) {
    WriteMessages(catalogue);
    bench::LetFilesAge();
    ::setenv("TESSARON_HOME", catalogue.root.c_str(), 1);
    checker::CheckOptions options;
    options.sheetList = catalogue.root / "partcalc.ini";
    options.dataLibrary = PARTCALC_DATA_LIBRARY;
    options.standard = "ISO";
    options.language = "en";
    int errors = 0;
    for (auto _ : state) {
        const checker::Findings findings = checker::CheckInstallation(options);
        errors = findings.ErrorCount();
        benchmark::DoNotOptimize(errors);
    }
    state.counters["errors"] = errors; // the generated pictures do not exist
}

void LoadTimed(benchmark::State& state, const Catalogue& catalogue) {
    WriteMessages(catalogue);
    bench::LetFilesAge();
    ::setenv("TESSARON_HOME", catalogue.root.c_str(), 1);
    std::int16_t status = 0;
    std::int16_t handle = 0;
    DataLibrary data{SharedLibrary(fs::path(PARTCALC_DATA_LIBRARY)), status};
    data.Lib_Cbf_InitData(handle);
    MessageTable messages;
    NoCursor cursor;
    const CatalogContext context{
        data, handle, "ISO", "en", messages, cursor, catalogue.root / "partcalc.ini"};
    for (auto _ : state) {
        KDDBSheets sheets;
        CatalogFiles files;
        // Without the catalogue cache: the check reads every file too.
        if (!LoadSheets(sheets, files, context, std::nullopt)) {
            state.SkipWithError("the catalogue did not load");
            break;
        }
        benchmark::DoNotOptimize(sheets);
    }
    data.Lib_Cbf_CloseData(handle);
}

void BM_CheckCatalogue(benchmark::State& state) {
    CheckTimed(state, Catalogue(static_cast<int>(state.range(0))));
    state.counters["sheets"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CheckCatalogue)->Arg(254)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadCatalogueFloor(benchmark::State& state) {
    LoadTimed(state, Catalogue(static_cast<int>(state.range(0))));
    state.counters["sheets"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadCatalogueFloor)->Arg(254)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CheckChain(benchmark::State& state) {
    CheckTimed(state, Catalogue(bench::ChainDataFile(static_cast<int>(state.range(0))), ""));
}
BENCHMARK(BM_CheckChain)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadChainFloor(benchmark::State& state) {
    LoadTimed(state, Catalogue(bench::ChainDataFile(static_cast<int>(state.range(0))), ""));
}
BENCHMARK(BM_LoadChainFloor)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
