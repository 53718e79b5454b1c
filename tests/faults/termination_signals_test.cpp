// The ways a desktop, a terminal or a session manager ends the module: each of
// its signals, at the moments a user cannot see, takes the way out of closing
// the window (return code 0 and the host's dialog), and a standard error
// nobody reads never ends it.
#include "faults/module_run.h"
#include "support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace partcalc::faults {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void ExpectCancelled(const RunResult& run, const std::set<std::string>& mayChange) {
    ExpectCleanEnd(run, mayChange);
    EXPECT_EQ(run.session.Get("Protocol", "ReturnCode"), "0") << run.sessionAfter;
    ExpectHostDialog(run);
}

class EndedBySignal : public ::testing::TestWithParam<int> {
protected:
    ModuleInstallation installation;
    void SetUp() override { ASSERT_TRUE(installation.PrepareSession()) << installation.HostLog(); }
};

TEST_P(EndedBySignal, WhileAStartUpBoxWaits) {
    // Without its sheet list the module says so in a box before its window.
    fs::remove(installation.Program() / "partcalc.ini");
    const auto started = std::chrono::steady_clock::now();
    const RunResult run = RunModule(installation, {}, [&] {
        const auto box = WaitForModuleWindow();
        ASSERT_TRUE(box) << "no box said that the sheet list is missing";
        installation.Module().Signal(GetParam());
        EXPECT_EQ(installation.WaitForModule(20s).ended, true)
            << "the module waited for the box to be answered";
    });
    EXPECT_LT(std::chrono::steady_clock::now() - started, 50s);
    ExpectCancelled(run, UsualWrites());
}

// From the moment the signals are blocked (the start of main) until the
// window shows, a signal waits for the first event loop.
TEST_P(EndedBySignal, BeforeItsWindowShows) {
    const std::string prepared = testing::ReadFile(installation.SessionFile());
    int dialogs = 0;
    for (const auto delay : {150ms, 300ms, 600ms}) {
        SCOPED_TRACE("signal after " + std::to_string(delay.count()) + " ms");
        testing::WriteFile(installation.SessionFile(), prepared);
        const RunResult run = RunModule(installation, {}, [&] {
            std::this_thread::sleep_for(delay);
            installation.Module().Signal(GetParam());
        });
        ExpectCleanEnd(run, UsualWrites());
        EXPECT_EQ(run.session.Get("Protocol", "ReturnCode"), "0") << run.sessionAfter;
        std::size_t asked = 0;
        for (auto at = run.hostLog.find("Host dialog for protocol DEMO\n"); at != std::string::npos;
             at = run.hostLog.find("Host dialog for protocol DEMO\n", at + 1)) {
            ++asked;
        }
        EXPECT_EQ(asked, static_cast<std::size_t>(++dialogs)) << "no host dialog";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, EndedBySignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& test) { return std::string(sigabbrev_np(test.param)); });

// Standard error with PARTCALC_TRACE=1: a pipe whose reader is gone before the
// module starts, and a descriptor the starter closed.
struct Redirection {
    const char* name;
    const char* shell; // run by bash before it becomes the module
};

class StandardError : public ::testing::TestWithParam<Redirection> {};

TEST_P(StandardError, ThatNobodyReadsNeverEndsTheModuleNorReachesItsFiles) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession()) << installation.HostLog();
    testing::TempDir output;
    EnvironmentChanges environment = installation.ModuleEnvironment();
    environment.emplace_back("PARTCALC_TRACE", "1");
    ChildProcess module({"/bin/bash", "-c", std::string(GetParam().shell) + "; exec \"$@\"", "bash",
                         (installation.Program() / "partcalc").string(), "/C_BASE",
                         installation.Protocol()},
                        environment, output.path() / "out", output.path() / "err");
    Exit();
    const ChildEnd end = module.Wait(60s);
    EXPECT_TRUE(end.exited && end.exitCode == 0) << end.Describe();
    const std::string session = testing::ReadFile(installation.SessionFile());
    EXPECT_EQ(IniDocument::Parse(session).Get("Protocol", "ReturnCode"), "0") << session;
    EXPECT_EQ(session.find("partcalc:"), std::string::npos) << "a trace landed in the session file";
}

INSTANTIATE_TEST_SUITE_P(Faults, StandardError,
                         ::testing::Values(Redirection{"PipeWithoutReader",
                                                       "exec 2> >(exit 0); sleep 0.5"},
                                           Redirection{"Closed", "exec 2>&-"}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace partcalc::faults
