// Loading a generated catalogue of 254 sheets (40 parameters each, half of
// them with 50-item lists, and a 60-line proof file) through the real data
// library, next to the start-up of a bare Qt window measured in the same run.
// The sizes 64 and 128 show whether loading grows faster than the catalogue.
//
// Two cases:
// - Cold: what a start-up does. Every iteration loads a fresh copy of the
//   catalogue under a new path, so the data library parses and compiles every
//   data file and every ini file is read once; the memory the previous
//   iteration freed is handed back to the system first. The operating system's
//   file cache is warm (the copies were just written).
// - Warm: the catalogue loaded again with the library's file caches filled,
//   which isolates the work of the loader and the library's calls.
// Freeing the loaded catalogue is not timed: a start-up never does it.
//
// Instruction counts for comparing changes (deterministic, unlike the times):
//   valgrind --tool=callgrind --toggle-collect='*TimedLoad*'
//     catalog_load_bench --benchmark_filter='Warm/64$' --benchmark_min_time=0.01
// and divide by the number of calls of TimedLoad.
#include "catalog/catalog_loading.h"
#include "generated_catalogue.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace partcalc;
using bench::Catalogue;
using bench::LetFilesAge;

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

    bool Load(const Catalogue& catalogue, KDDBSheets& sheets, std::size_t expected) {
        ::setenv("TESSARON_HOME", catalogue.root.c_str(), 1);
        CatalogFiles files;
        CatalogContext context{
            data, handle, "ISO", "en", messages, cursor, catalogue.root / "partcalc.ini"};
        return LoadSheets(sheets, files, context) && sheets.Sheets.Count() == expected;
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
                                 KDDBSheets& sheets, std::size_t expected) {
    return session.Load(catalogue, sheets, expected);
}

void BM_LoadCatalogueWarm(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const Catalogue catalogue(static_cast<int>(count));
    LetFilesAge();
    DataSession session;
    std::optional<KDDBSheets> sheets(std::in_place);
    if (!session.Load(catalogue, *sheets, count)) {
        state.SkipWithError("the catalogue did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        sheets.emplace();
        state.ResumeTiming();
        if (!TimedLoad(session, catalogue, *sheets, count)) {
            state.SkipWithError("the catalogue did not load");
            break;
        }
        benchmark::DoNotOptimize(*sheets);
    }
    state.counters["sheets"] = static_cast<double>(count);
}
BENCHMARK(BM_LoadCatalogueWarm)->Arg(64)->Arg(128)->Arg(254)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogueCold(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // Every iteration gets a catalogue under a path the library has not seen.
    std::vector<std::unique_ptr<Catalogue>> copies;
    for (int i = 0; i < kColdIterations; ++i) {
        copies.push_back(std::make_unique<Catalogue>(static_cast<int>(count)));
    }
    LetFilesAge();
    DataSession session;
    std::optional<KDDBSheets> sheets;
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
        if (!TimedLoad(session, *copies[next++], *sheets, count)) {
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
BENCHMARK(BM_LoadCatalogueCold)
    ->Arg(64)
    ->Arg(128)
    ->Arg(254)
    ->Iterations(kColdIterations)
    ->Unit(benchmark::kMillisecond);

// Starts a program and waits for it; false when it cannot be started.
bool RunProgram(const std::string& program, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return true;
}

void BM_BareQtWindowStartup(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (auto _ : state) {
        if (!RunProgram(PARTCALC_BARE_WINDOW, {})) {
            state.SkipWithError("cannot start the bare window");
            break;
        }
    }
}
BENCHMARK(BM_BareQtWindowStartup)->Unit(benchmark::kMillisecond)->UseRealTime();

// The module's whole start-up, up to its window on screen: the probe runs the
// module's own start-up from a program folder of its own, beside copies of the
// host's libraries and the program files (sheet list, messages).
class StartupInstallation {
public:
    // `programFiles` are copied beside the probe; `data` is the data folder.
    StartupInstallation(const fs::path& root, const fs::path& data,
                        const std::vector<fs::path>& programFiles)
        : program_(root / "program") {
        fs::create_directories(program_);
        const fs::path bin = fs::path(PARTCALC_STARTUP_PROBE).parent_path();
        fs::copy_file(PARTCALC_STARTUP_PROBE, program_ / "partcalc");
        for (const char* library : {"libvokcomm.so", "libvokcbf.so"}) {
            fs::copy_file(bin / library, program_ / library);
        }
        for (const fs::path& file : programFiles) {
            fs::copy_file(file, program_ / file.filename(), fs::copy_options::overwrite_existing);
        }
        fs::create_directories(root / "temp");
        std::ofstream(root / "Tessaron.INI") << "[DataBases]\nVokData=" << data.string()
                                             << "\nTemp=" << (root / "temp").string() << "\n";
        ::setenv("TESSARON_HOME", root.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    bool Start() const {
        return RunProgram((program_ / "partcalc").string(), {"/C_BASE", "BENCH"});
    }

private:
    fs::path program_;
};

void BM_ModuleStartup(benchmark::State& state) {
    const Catalogue catalogue(static_cast<int>(state.range(0)));
    const fs::path bin = fs::path(PARTCALC_STARTUP_PROBE).parent_path();
    const StartupInstallation installation(catalogue.root, catalogue.root / "data",
                                           {catalogue.root / "partcalc.ini", bin / "partcalc.msg"});
    LetFilesAge();
    for (auto _ : state) {
        if (!installation.Start()) {
            state.SkipWithError("cannot start the module");
            break;
        }
    }
    state.counters["sheets"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ModuleStartup)->Arg(5)->Arg(254)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on the sample installation: its five part types with pictures,
// proofs and the program's own files.
void BM_ModuleStartupSample(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "partcalc-sample-XXXXXX").string();
    const fs::path root = ::mkdtemp(pattern.data());
    const fs::path program = fs::path(PARTCALC_SAMPLE) / "program";
    {
        const StartupInstallation installation(root, fs::path(PARTCALC_SAMPLE) / "data",
                                               {program / "partcalc.ini", program / "partcalc.msg",
                                                program / "partcalc.hlp", program / "calc.ini"});
        for (auto _ : state) {
            if (!installation.Start()) {
                state.SkipWithError("cannot start the module");
                break;
            }
        }
    }
    fs::remove_all(root);
}
BENCHMARK(BM_ModuleStartupSample)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
