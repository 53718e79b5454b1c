// One run of the real module on a private installation, and what every such
// run must show: an end within its time, exit code 0, no sanitizer finding,
// and nothing written outside the few files the module may write.
#pragma once

#include "faults/module_installation.h"
#include "util/ini_document.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace partcalc::faults {

// What a run left behind.
struct RunResult {
    ChildEnd end;
    std::string sessionBefore;
    std::string sessionAfter;
    IniDocument session;
    Tree before;
    Tree after;
    std::string hostLog;
    std::string moduleErrors;
};

// Files the module may change in its installation: the instance counter
// beside the program, the session file, their lock files, its own settings
// folder.
std::set<std::string> UsualWrites(const std::string& sessionFile = "profile/temp/DEMO.tmp");

// Snapshots the installation, starts the module with `arguments` and
// `changes` to its environment, lets `drive` work it, waits for its end and
// snapshots again.
RunResult RunModule(ModuleInstallation& installation, const std::vector<std::string>& arguments,
                    const EnvironmentChanges& changes, const std::function<void()>& drive,
                    std::chrono::seconds deadline = std::chrono::seconds(60));
// The same with the host's command line.
RunResult RunModule(ModuleInstallation& installation, const EnvironmentChanges& changes,
                    const std::function<void()>& drive);

// The checks every run must pass; `mayChange` lists the paths (relative to the
// installation, a trailing "/" for a whole folder) that may differ afterwards.
void ExpectCleanEnd(const RunResult& run, const std::set<std::string>& mayChange, int exitCode = 0);

// The sheet, the rows the host gave and a computed value, with return code 1.
void ExpectConfirmedHexbolt(const RunResult& run);

// The host was asked for its dialog on protocol DEMO.
void ExpectHostDialog(const RunResult& run);

// Drives: confirm with the keyboard; the File menu's Exit.
void Confirm();
void Exit();

// The first window of the module other than `main` that shows within
// `deadline` (a message box), or none.
std::optional<std::string> WaitForBoxBeside(const std::string& main, std::chrono::seconds deadline);

// Confirm when the values cannot be handed to the host: a message box says
// so and the window stays; the box is closed, then the window with Exit.
void ConfirmIsRefusedThenExit();

} // namespace partcalc::faults
