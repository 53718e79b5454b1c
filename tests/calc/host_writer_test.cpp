// The lock contract of docs/protocol-library.md, kept by a host written from
// it: the Python example writer writes its keys into the session file, one
// rewrite each, while partcalc-calc stores into the same protocol again and
// again and the real module is confirmed on it. No key of any writer is lost,
// and nothing is left beside the session file.
#include "faults/module_run.h"
#include "support/temp_dir.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace partcalc::faults {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadFile;

constexpr int kHostKeys = 1500;

TEST(HostWriterTest, AHostWrittenFromTheDocsLosesNoKeyToTheCalculatorOrTheModule) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession()) << installation.HostLog();
    installation.StartModule({"/C_BASE", installation.Protocol()}, {});
    const auto window = WaitForModuleWindow();
    ASSERT_TRUE(window) << "the module's window did not appear\n" << installation.ModuleErrors();

    const fs::path root = installation.Root();
    ChildProcess host({PARTCALC_PYTHON, PARTCALC_HOST_WRITER, installation.SessionFile().string(),
                       "Host", std::to_string(kHostKeys)},
                      {}, root / "writer.out", root / "writer.err");
    std::atomic<bool> writing = true;
    int stores = 0;
    std::string calcFailures;
    std::thread calculator([&] {
        while (writing) {
            const ChildEnd end = RunToEnd(
                {PARTCALC_CALC, "--program", installation.Program().string(), "--profile",
                 installation.Profile().string(), "--store", "--protocol", installation.Protocol()},
                {}, root / "calc.out", root / "calc.err", 60s);
            ++stores;
            if (!end.exited || end.exitCode != 0) {
                calcFailures += end.Describe() + ": " + ReadFile(root / "calc.err") + "\n";
            }
        }
    });
    std::this_thread::sleep_for(300ms);
    display::Keys(*window, {"Return"});
    const ChildEnd module = installation.WaitForModule();
    const ChildEnd writer = host.Wait(5min);
    writing = false;
    calculator.join();

    EXPECT_TRUE(module.exited && module.exitCode == 0) << module.Describe() << "\n"
                                                       << installation.ModuleErrors();
    EXPECT_TRUE(writer.exited && writer.exitCode == 0) << writer.Describe() << "\n"
                                                       << ReadFile(root / "writer.err");
    EXPECT_GT(stores, 0);
    EXPECT_EQ(calcFailures, "");

    const std::string text = ReadFile(installation.SessionFile());
    const IniDocument session = IniDocument::Parse(text);
    int lost = 0;
    for (int n = 1; n <= kHostKeys; ++n) {
        lost += session.Get("Host", "h" + std::to_string(n)) == std::to_string(n) ? 0 : 1;
    }
    EXPECT_EQ(lost, 0);
    // The module's and the calculator's keys: the values, the return code,
    // the view handed back; the host's own keys before the test.
    EXPECT_EQ(session.Get("Protocol", "ReturnCode"), "1") << text;
    EXPECT_EQ(session.Get("DataParams", "TabKey"), "HEXBOLT.CBF|ND");
    EXPECT_EQ(session.Get("DataParams", "As"), "84.3|mm2");
    EXPECT_TRUE(session.Get("View", "Main").has_value()) << text;
    EXPECT_TRUE(session.Get("Acad", "Id").has_value()) << text;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(installation.Temp())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{installation.SessionFile().filename().string()});
}

} // namespace
} // namespace partcalc::faults
