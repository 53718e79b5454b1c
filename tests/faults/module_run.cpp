/*
 * Runs the real module once on a private installation and checks what it left behind. RunModule
 * reads the session file and snapshots the installation tree, starts the module, hands control to
 * a drive callback, waits for the end, then reads and snapshots again. ExpectCleanEnd compares the
 * two snapshots with an allow-list such as UsualWrites. The drives find the module's window with
 * the display helpers and send it keys; the refused confirm also finds the message box beside it.
 * A drive is only useful between StartModule and WaitForModule, which is where RunModule calls it.
 */
#include "faults/module_run.h"

#include "support/temp_dir.h"
#include "util/sibling_names.h"

#include <sstream>
#include <thread>

namespace partcalc::faults {

// Paths are relative to the installation root, as the snapshots hold them; entries ending in "/"
// admit a whole folder in ExpectCleanEnd.
std::set<std::string> UsualWrites(const std::string& sessionFile) {
    const std::string sessionLock = LockFilePath(sessionFile).string();
    // Nothing in the program folder: an installation keeps it read-only.
    return {sessionFile, sessionLock, "settings/",  "runtime/",
            "host.log",  "host.err",  "module.out", "module.err"};
}

RunResult RunModule(ModuleInstallation& installation, const std::vector<std::string>& arguments,
                    const EnvironmentChanges& changes, const std::function<void()>& drive,
                    std::chrono::seconds deadline) {
    RunResult run;
    // Read before the module starts, so a test can compare the host's session text with what the
    // module wrote into it.
    run.sessionBefore = testing::ReadFile(installation.SessionFile());
    run.before = SnapshotOf(installation.Root());
    installation.StartModule(arguments, changes);
    // The drive runs on the test's thread while the module is live; the wait and its deadline
    // start only after it returns.
    drive();
    run.end = installation.WaitForModule(deadline);
    run.sessionAfter = testing::ReadFile(installation.SessionFile());
    run.session = IniDocument::Parse(run.sessionAfter);
    run.after = SnapshotOf(installation.Root());
    run.hostLog = installation.HostLog();
    run.moduleErrors = installation.ModuleErrors();
    return run;
}

RunResult RunModule(ModuleInstallation& installation, const EnvironmentChanges& changes,
                    const std::function<void()>& drive) {
    // The host's command line: /C_BASE and the installation's protocol, with the default 60-second
    // deadline.
    return RunModule(installation, {"/C_BASE", installation.Protocol()}, changes, drive);
}

void ExpectCleanEnd(const RunResult& run, const std::set<std::string>& mayChange, int exitCode) {
    // EXPECT rather than ASSERT, so a bad exit still lets the sanitizer and write checks report as
    // well.
    EXPECT_TRUE(run.end.exited && run.end.exitCode == exitCode) << run.end.Describe() << "\n"
                                                                << run.moduleErrors;
    EXPECT_EQ(SanitizerReport(run.moduleErrors), "");
    EXPECT_EQ(SanitizerReport(run.hostLog), "");
    std::string unexpected;
    std::istringstream changes(TreeChanges(run.before, run.after));
    for (std::string line; std::getline(changes, line);) {
        // The path is what follows the first ": " on a change line; only that part is matched.
        const std::string path = line.substr(line.find(": ") + 2);
        bool allowed = false;
        for (const auto& may : mayChange) {
            // A folder entry such as "settings/" admits itself and everything under it, e.g.
            // "settings/a.ini"; any other entry matches only the exact path.
            allowed = allowed || path == may || (may.ends_with('/') && path.starts_with(may));
        }
        if (!allowed) {
            unexpected += line + "\n";
        }
    }
    EXPECT_EQ(unexpected, "") << "written where the module must not write";
}

void ExpectConfirmedHexbolt(const RunResult& run) {
    EXPECT_EQ(run.session.Get("Protocol", "ReturnCode"), "1") << run.sessionAfter;
    EXPECT_EQ(run.session.Get("DataParams", "TabKey"), "HEXBOLT.CBF|ND");
    EXPECT_EQ(run.session.Get("DataParams", "d"), "12|mm");
    EXPECT_EQ(run.session.Get("DataParams", "l"), "45|mm");
    EXPECT_EQ(run.session.Get("DataParams", "As"), "84.3|mm2");
}

void ExpectHostDialog(const RunResult& run) {
    EXPECT_NE(run.hostLog.find("Host dialog for protocol DEMO\n"), std::string::npos)
        << run.hostLog;
}

void Confirm() {
    const auto window = WaitForModuleWindow();
    // A failure returns from this drive only; the module then runs on until WaitForModule's
    // deadline kills it.
    ASSERT_TRUE(window) << "the module's window did not appear";
    display::Keys(*window, {"Return"});
}

void Exit() {
    const auto window = WaitForModuleWindow();
    ASSERT_TRUE(window) << "the module's window did not appear";
    // alt+f opens the File menu and x picks its Exit.
    display::Keys(*window, {"alt+f", "x"});
}

std::optional<std::string> WaitForBoxBeside(const std::string& main,
                                            std::chrono::seconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    // Polls every 200 ms; any other window of class partcalc counts as the box.
    while (std::chrono::steady_clock::now() < until) {
        for (const auto& window : display::WindowsOfClass("partcalc")) {
            if (window != main) {
                return window;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return std::nullopt;
}

void ConfirmIsRefusedThenExit() {
    const auto window = WaitForModuleWindow();
    ASSERT_TRUE(window) << "the module's window did not appear";
    // Return confirms; the module refuses and shows a box while its main window stays.
    display::Keys(*window, {"Return"});
    const auto box = WaitForBoxBeside(*window, std::chrono::seconds(60));
    ASSERT_TRUE(box) << "no message box said that the values were not handed over";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    display::Keys(*box, {"Return"});
    // The main window is still open after the box closes, so the module is ended through its File
    // menu.
    display::Keys(*window, {"alt+f", "x"});
}

} // namespace partcalc::faults
