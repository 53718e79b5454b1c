// Loading a generated catalogue of 254 sheets (40 parameters each, half of
// them with 50-item lists, and a 60-line proof file) through the real data
// library, next to the start-up of a bare Qt window measured in the same run.
// The sizes 64 and 128 show whether loading grows faster than the catalogue.
#include "catalog/catalog_loading.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace partcalc;

constexpr int kParameters = 40;
constexpr int kListItems = 50;

std::string DataFile(int sheet) {
    std::string text = "[part]\ncaption = Generated part " + std::to_string(sheet) +
                       "\npicture = part" + std::to_string(sheet) + ".svg\n";
    for (int p = 1; p <= kParameters; ++p) {
        text += "\n[key p" + std::to_string(p) + "]\ntext = Parameter " + std::to_string(p) +
                "\nunit = mm\ndefault = " + std::to_string(p) + "\n";
        if (p % 2 == 0) {
            text += "type = L\nlist = ";
            for (int i = 1; i <= kListItems; ++i) {
                text += std::to_string(i * p) + (i < kListItems ? "; " : "\n");
            }
        }
    }
    text += "\n[calc total]\nunit = mm\nformula = p1 + p2 + p3\n";
    return text;
}

std::string ProofFile() {
    std::string text = "[PROOF]\n";
    for (int n = 1; n <= 25; ++n) {
        text += std::to_string(n) + "=#proof#2 $p" + std::to_string(n) + " 0\n";
    }
    text += "[Message]\n";
    for (int n = 1; n <= 25; ++n) {
        text += std::to_string(n) + "=45;p" + std::to_string(n) + "\n";
    }
    text += "[Extender]\n1=12;equal $p1 p3 p5\n2=13;half $p2 $p4 2 p6\n[Arange]\n";
    for (int n = 1; n <= 4; ++n) {
        text += "p" + std::to_string(n) + "=p" + std::to_string(n + 4) + "\n";
    }
    return text;
}

struct Catalogue {
    fs::path root;
    std::string previousHome;

    explicit Catalogue(int sheets) {
        std::string pattern = (fs::temp_directory_path() / "partcalc-catalogue-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        fs::create_directories(root / "data" / "CBF");
        fs::create_directories(root / "data" / "PROOF");
        std::ofstream(root / "Tessaron.INI")
            << "[DataBases]\nVokData=" << (root / "data").string() << "\n";
        std::ofstream list(root / "partcalc.ini");
        list << "[SHEETS]\n";
        const std::string proofs = ProofFile();
        for (int s = 1; s <= sheets; ++s) {
            const std::string name = "part" + std::to_string(s);
            list << s << "=" << name << ".cbf\n";
            std::ofstream(root / "data" / "CBF" / (name + ".cbf")) << DataFile(s);
            std::ofstream(root / "data" / "PROOF" / (name + ".pro")) << proofs;
        }
    }
    ~Catalogue() { fs::remove_all(root); }
};

void BM_LoadCatalogue(benchmark::State& state) {
    const Catalogue catalogue(static_cast<int>(state.range(0)));
    ::setenv("TESSARON_HOME", catalogue.root.c_str(), 1);
    MessageTable messages;
    messages.Store(12, "Copy");
    messages.Store(13, "Mean");
    NoCursor cursor;
    std::int16_t status = 0;
    std::int16_t handle = 0;
    DataLibrary data(SharedLibrary(fs::path(PARTCALC_DATA_LIBRARY)), status);
    data.Lib_Cbf_InitData(handle);
    for (auto _ : state) {
        KDDBSheets sheets;
        CatalogFiles files;
        CatalogContext context{
            data, handle, "ISO", "en", messages, cursor, catalogue.root / "partcalc.ini"};
        if (!LoadSheets(sheets, files, context) ||
            sheets.Sheets.Count() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the catalogue did not load");
            break;
        }
        benchmark::DoNotOptimize(sheets);
    }
    data.Lib_Cbf_CloseData(handle);
    state.counters["sheets"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadCatalogue)->Arg(64)->Arg(128)->Arg(254)->Unit(benchmark::kMillisecond);

void BM_BareQtWindowStartup(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string program = PARTCALC_BARE_WINDOW;
    for (auto _ : state) {
        pid_t pid = 0;
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the bare window");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_BareQtWindowStartup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
