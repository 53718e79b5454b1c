#pragma once

#include <filesystem>
#include <optional>

namespace partcalc::host {

// What the host takes when the command line leaves it out: the installation's
// module and sample data beside the host, and a profile of the user's own.

// $XDG_CONFIG_HOME/tessaron.
std::filesystem::path DefaultProfile();

// A private folder for the sessions of the default profile: in the user's
// runtime folder, mode 0700. Throws std::runtime_error when there is none.
std::filesystem::path DefaultTempDirectory();

// The module beside the host, when there is one.
std::optional<std::filesystem::path> InstalledModule();

// The sample installation's data folder, when the host stands in an
// installation that has it.
std::optional<std::filesystem::path> InstalledSampleData();

} // namespace partcalc::host
