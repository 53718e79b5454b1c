// A private copy of the module's installation for one run of the real
// programs: the program folder (module, host libraries, sheet list, messages,
// help, font settings), the sample's data, a profile with its temp directory,
// and a settings folder of its own. The host simulator prepares the session;
// the module runs under the test's display and is driven with xdotool.
#pragma once

#include "faults/child_process.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace partcalc::faults {

// Every file below a directory with its bytes, and every directory (with a
// trailing "/"), by their path relative to it.
using Tree = std::map<std::string, std::string>;
Tree SnapshotOf(const std::filesystem::path& directory);
// The differences of two snapshots, one line each; empty when equal.
std::string TreeChanges(const Tree& before, const Tree& after);

// Makes a directory refuse new entries, for root as well where the file
// system allows it (the immutable flag); gives the directory back at the end.
class UnwritableDirectory {
public:
    explicit UnwritableDirectory(std::filesystem::path directory);
    UnwritableDirectory(const UnwritableDirectory&) = delete;
    UnwritableDirectory& operator=(const UnwritableDirectory&) = delete;
    ~UnwritableDirectory();
    // False when the directory still takes new files (then a test skips).
    bool Effective() const { return effective_; }

private:
    std::filesystem::path directory_;
    bool immutable_ = false;
    bool effective_ = false;
};

struct HostOptions {
    std::string protocol = "DEMO";
    std::vector<std::string> values = {"d=12", "l=45"};
    std::string dataFile = "hexbolt";
    bool serve = true; // serve the host's objects on the bus while the module runs
};

class ModuleInstallation {
public:
    // `module` is the program copied in as the module (the real one unless
    // a test brings its own).
    explicit ModuleInstallation(const std::filesystem::path& module = DefaultModule());
    static std::filesystem::path DefaultModule();
    ModuleInstallation(const ModuleInstallation&) = delete;
    ModuleInstallation& operator=(const ModuleInstallation&) = delete;
    ~ModuleInstallation();

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Program() const { return root_ / "program"; }
    std::filesystem::path Data() const { return root_ / "data"; }
    std::filesystem::path Profile() const { return root_ / "profile"; }
    std::filesystem::path Temp() const { return Profile() / "temp"; }
    const std::string& Protocol() const { return protocol_; }
    std::filesystem::path SessionFile() const;
    std::filesystem::path Settings() const { return root_ / "settings"; }

    // The host prepares protocol `options.protocol` and, with `serve`, stays
    // on the bus until the installation goes. False when it failed.
    bool PrepareSession(const HostOptions& options = {});
    std::string HostLog() const;

    // The module's environment: the profile, its own settings folder and
    // system temp directory, sanitizers that stop at the first finding.
    EnvironmentChanges ModuleEnvironment() const;
    // Starts the module with `arguments` and `changes` to its environment.
    void StartModule(const std::vector<std::string>& arguments, const EnvironmentChanges& changes);
    ChildProcess& Module() { return *module_; }
    // Waits for the module's end; past the deadline it is killed.
    ChildEnd WaitForModule(std::chrono::seconds deadline = std::chrono::seconds(60));
    std::string ModuleErrors() const;

private:
    std::filesystem::path root_;
    std::string protocol_ = "DEMO";
    std::unique_ptr<ChildProcess> host_;
    std::unique_ptr<ChildProcess> module_;
};

// The test's display, through xdotool.
namespace display {
// The first visible window whose class (`byName` false) or title matches
// `pattern`, waiting up to `deadline`.
std::optional<std::string> WaitForWindow(const std::string& pattern, bool byName,
                                         std::chrono::seconds deadline);
// Every visible window whose class matches `pattern`, now.
std::vector<std::string> WindowsOfClass(const std::string& pattern);
// Focuses the window and types the keys, one after the other.
void Keys(const std::string& window, const std::vector<std::string>& keys);
// Types the text into the window's focused control.
void Type(const std::string& window, const std::string& text);
// Where the window is on the display, in pixels.
struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
std::optional<Geometry> GeometryOf(const std::string& window);
} // namespace display

// The module's window, once it is on screen.
std::optional<std::string> WaitForModuleWindow();

} // namespace partcalc::faults
