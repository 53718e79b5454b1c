// Start-up to the first painted frame: the module against its floors, each a
// whole process timed from its start until its window's first paint has been
// flushed (bench/first_paint.h ends every one of them there, so no teardown
// counts). Every iteration runs the floors and the module one after the other,
// so that a busy machine slows all of them alike, and reports each one's time
// and peak memory (the largest resident set) as counters.
//
// The floors, and what they leave out:
// - bare: a Qt window with one line of text. It sets up the toolkit and the
//   fonts and paints; no menus, tabs, rows or pictures, no file of ours.
// - plain: plain_window, the same widgets as the module's window (menus, a
//   tab per sheet with its image, the rows of the first sheet with their
//   lists, the results list, the SVG picture, the buttons), built with the
//   module's own tricks: its tab bar that measures each tab once and its entry
//   fields that share one bare completer. It reads the picture and the tab
//   images but loads no sheet: no sheet list, data, proof, message or ini
//   file, no host library, no form rules, no fonts from calc.ini.
// - naive: the same built the plain Qt way (QTabBar, QComboBox::setEditable),
//   which relays out every tab on each insert and builds a completer per box;
//   it leaves out what plain leaves out and pays what the module avoids.
//
// The module runs twice an iteration: "module" with its catalogue cache filled
// by an earlier start (every start after the first), "module_cold" with an
// empty cache folder (the first start after a change, which also writes it).
//
// The sample installation's figures use its five part types; the generated
// one 254 sheets of 40 parameters (generated_catalogue.h).
//
// With PARTCALC_BENCH_INSTRUCTIONS=1 in the environment every program runs
// under callgrind instead, once an iteration, and the counters are the
// instructions each one ran (in millions), which a busy machine does not
// change; times and peaks are not reported then. PARTCALC_BENCH_CALLGRIND=DIR
// keeps each run's callgrind output in DIR, named after the run
// (254-module.callgrind), for callgrind_annotate.
#include "generated_catalogue.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using namespace partcalc::bench;
namespace fs = std::filesystem;

struct ProcessEnd {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    double peakMiB = 0;
};

bool CountInstructions() {
    const char* value = std::getenv("PARTCALC_BENCH_INSTRUCTIONS");
    return value != nullptr && std::string(value) == "1";
}

// The instructions callgrind counted, from the totals line of its output.
std::optional<double> CallgrindTotal(const fs::path& output) {
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        for (const std::string key : {"totals: ", "summary: "}) {
            if (line.rfind(key, 0) == 0) {
                return std::stod(line.substr(key.size()));
            }
        }
    }
    return std::nullopt;
}

// Runs a program to its end; nothing when it cannot start or fails. The peak
// is the child's own largest resident set (after exec; the benchmark process,
// whose pages a spawned child starts from, is far smaller).
std::optional<ProcessEnd> RunProgram(const std::string& program,
                                     std::vector<std::string> arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0) {
        return std::nullopt;
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ProcessEnd{elapsed.count(), ms(usage.ru_utime) + ms(usage.ru_stime),
                      static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// The same under callgrind: the program's instructions, in millions.
std::optional<double> RunCountingInstructions(const std::string& program,
                                              std::vector<std::string> arguments,
                                              std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    const char* keep = std::getenv("PARTCALC_BENCH_CALLGRIND");
    const fs::path output = keep != nullptr && *keep != '\0'
                                ? fs::path(keep) / (name + ".callgrind")
                                : fs::temp_directory_path() / "partcalc-bench.callgrind";
    std::vector<std::string> wrapped{"--tool=callgrind", "-q",
                                     "--callgrind-out-file=" + output.string(), program};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    std::optional<double> total;
    if (RunProgram("valgrind", std::move(wrapped))) {
        total = CallgrindTotal(output);
    }
    if (keep == nullptr || *keep == '\0') {
        fs::remove(output);
    }
    return total ? std::optional<double>(*total / 1e6) : std::nullopt;
}

// Times one program per iteration under its own counter names.
class Figures {
public:
    Figures(benchmark::State& state, std::string catalogue)
        : state_(state), catalogue_(std::move(catalogue)) {}

    bool Run(const std::string& name, const std::string& program,
             std::vector<std::string> arguments) {
        if (CountInstructions()) {
            const auto instructions =
                RunCountingInstructions(program, std::move(arguments), catalogue_ + "-" + name);
            if (!instructions) {
                state_.SkipWithError((name + ": the program failed under callgrind").c_str());
                return false;
            }
            Add(name + "_Minstr", *instructions);
            return true;
        }
        const auto end = RunProgram(program, std::move(arguments));
        if (!end) {
            state_.SkipWithError((name + ": the program failed").c_str());
            return false;
        }
        Add(name + "_ms", end->milliseconds);
        Add(name + "_cpu_ms", end->cpuMilliseconds);
        Add(name + "_peak_MiB", end->peakMiB);
        return true;
    }

private:
    void Add(const std::string& counter, double value) {
        auto& total = state_.counters[counter];
        total = benchmark::Counter(total.value + value, benchmark::Counter::kAvgIterations);
    }
    benchmark::State& state_;
    std::string catalogue_;
};

// The module's own start-up: the probe runs it from a program folder of its
// own, beside copies of the host's libraries and the program files.
class Installation {
public:
    Installation(const fs::path& root, const fs::path& data,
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
    }
    std::string Program() const { return (program_ / "partcalc").string(); }

private:
    fs::path program_;
};

const std::vector<std::string> kModuleArguments{"/C_BASE", "BENCH"};

// The module's start-ups with a filled and with an empty catalogue cache.
class ModuleRuns {
public:
    ModuleRuns(std::string program, const fs::path& root)
        : program_(std::move(program)), warm_(root / "cache-warm"), cold_(root / "cache-cold") {
        UseCache(warm_);
        RunProgram(program_, kModuleArguments); // fills it
    }
    bool Run(Figures& figures) {
        fs::remove_all(cold_);
        UseCache(cold_);
        const bool cold = figures.Run("module_cold", program_, kModuleArguments);
        UseCache(warm_);
        return cold && figures.Run("module", program_, kModuleArguments);
    }

private:
    static void UseCache(const fs::path& folder) { ::setenv("XDG_CACHE_HOME", folder.c_str(), 1); }
    std::string program_;
    fs::path warm_;
    fs::path cold_;
};

void UseOffscreenWithoutDisplay() {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
}

// The first sheet's rows as plain_window takes them: per parameter its list
// size (a yes/no parameter lists two answers), and its computed values.
struct FirstSheet {
    std::string rowItems;
    int results = 0;
};

FirstSheet ReadFirstSheet(const fs::path& dataFile) {
    FirstSheet sheet;
    std::ifstream in(dataFile);
    std::vector<int> rows;
    std::string line;
    while (std::getline(in, line)) {
        const auto value = [&line] { return line.substr(line.find('=') + 1); };
        const auto key = line.substr(0, line.find_first_of(" =\t"));
        if (line.rfind("[key ", 0) == 0) {
            rows.push_back(0);
        } else if (line.rfind("[calc ", 0) == 0) {
            ++sheet.results;
        } else if (line.empty() || line.front() == '[') {
            continue;
        } else if (!rows.empty() && key == "list") {
            const std::string items = value();
            rows.back() = 1 + static_cast<int>(std::count(items.begin(), items.end(), ';'));
        } else if (!rows.empty() && key == "format" && value().find('b') != std::string::npos) {
            rows.back() = 2;
        }
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        sheet.rowItems += (r > 0 ? "," : "") + std::to_string(rows[r]);
    }
    return sheet;
}

std::vector<std::string> Naive(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--naive");
    return arguments;
}

void BM_StartupSample(benchmark::State& state) {
    UseOffscreenWithoutDisplay();
    const fs::path root = NewDirectory("partcalc-sample");
    const fs::path sample(PARTCALC_SAMPLE);
    const fs::path program = sample / "program";
    const fs::path cbf = sample / "data" / "CBF";
    {
        const Installation installation(root, sample / "data",
                                        {program / "partcalc.ini", program / "partcalc.msg",
                                         program / "partcalc.hlp", program / "calc.ini"});
        const FirstSheet first = ReadFirstSheet(cbf / "hexbolt.cbf");
        std::vector<std::string> plain{"5", first.rowItems, std::to_string(first.results),
                                       (cbf / "hexbolt.svg").string()};
        for (const char* name : {"hexbolt", "pin", "spring", "bore", "flange"}) {
            plain.push_back((cbf / (std::string(name) + ".bmp")).string());
        }
        Figures figures(state, "sample");
        ModuleRuns module(installation.Program(), root);
        for (auto _ : state) {
            if (!figures.Run("bare", PARTCALC_BARE_WINDOW, {}) ||
                !figures.Run("plain", PARTCALC_PLAIN_WINDOW, plain) ||
                !figures.Run("naive", PARTCALC_PLAIN_WINDOW, Naive(plain)) ||
                !module.Run(figures)) {
                break;
            }
        }
    }
    fs::remove_all(root);
}
BENCHMARK(BM_StartupSample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupGenerated(benchmark::State& state) {
    UseOffscreenWithoutDisplay();
    const int sheets = static_cast<int>(state.range(0));
    const Catalogue catalogue(sheets);
    const fs::path bin = fs::path(PARTCALC_STARTUP_PROBE).parent_path();
    const Installation installation(catalogue.root, catalogue.root / "data",
                                    {catalogue.root / "partcalc.ini", bin / "partcalc.msg"});
    std::string rowItems;
    for (int p = 1; p <= kParameters; ++p) {
        rowItems += (p > 1 ? "," : "") + std::to_string(p % 2 == 0 ? kListItems : 0);
    }
    const std::vector<std::string> plain{std::to_string(sheets), rowItems, "1", "-"};
    LetFilesAge();
    Figures figures(state, std::to_string(sheets));
    ModuleRuns module(installation.Program(), catalogue.root);
    for (auto _ : state) {
        if (!figures.Run("bare", PARTCALC_BARE_WINDOW, {}) ||
            !figures.Run("plain", PARTCALC_PLAIN_WINDOW, plain) ||
            !figures.Run("naive", PARTCALC_PLAIN_WINDOW, Naive(plain)) || !module.Run(figures)) {
            break;
        }
    }
}
BENCHMARK(BM_StartupGenerated)->Arg(254)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
