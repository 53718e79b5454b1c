// One store of a session file (36 keys in one replacement, as the calculator
// stores a bolt) in a temp directory that holds 0 to 50,000 other files: the
// time must not grow with them. No store reads the directory, in the first
// store of a process or any later one, unless a killed store left its lock.
#include "util/ini_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class CrowdedTemp {
public:
    explicit CrowdedTemp(int files) {
        std::string pattern = (fs::temp_directory_path() / "partcalc-bench-XXXXXX").string();
        directory_ = ::mkdtemp(pattern.data());
        // Other protocols' session files, and siblings of other targets.
        for (int i = 0; i < files; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, i % 10 == 0 ? ".P%06d.tmp.Ab3xYz" : "P%06d.tmp", i);
            ::close(::open((directory_ / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        }
    }
    CrowdedTemp(const CrowdedTemp&) = delete;
    CrowdedTemp& operator=(const CrowdedTemp&) = delete;
    ~CrowdedTemp() { fs::remove_all(directory_); }
    fs::path Session() const { return directory_ / "DEMO.tmp"; }

private:
    fs::path directory_;
};

void BM_StoreIntoCrowdedTemp(benchmark::State& state) {
    const CrowdedTemp temp(static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        ++round;
        const auto stored = partcalc::UpdateIniFile(temp.Session(), [&](auto& document) {
            for (int k = 1; k <= 36; ++k) {
                document.Set("DataParams", "v" + std::to_string(k),
                             std::to_string(round) + "." + std::to_string(k) + "|mm");
            }
        });
        if (!stored) {
            state.SkipWithError("the store failed");
            break;
        }
    }
    state.counters["files in TEMP"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StoreIntoCrowdedTemp)
    ->Arg(0)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(50'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
