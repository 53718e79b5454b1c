#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace partcalc {

// The running-instance number the window title carries. It is counted per
// user session, in the user's runtime folder, never in the program folder,
// which an installation keeps read-only.

// The counter file in the user's runtime folder; empty when there is no
// private runtime folder to keep it in (the reason goes to the trace hook).
std::optional<std::filesystem::path> InstanceCounterFile();

// " : " and the running-instance number kept in [Tasks] under the program's
// name: one more than the stored number while another instance runs, else 1.
// Every call writes the counter back, reading and writing under one lock so
// that copies started together get numbers of their own. Without a counter
// file, or when it cannot be written, the number is still given.
std::string TaskSuffix(const std::optional<std::filesystem::path>& counterFile,
                       std::string_view programName, bool anotherInstanceRunning);

} // namespace partcalc
