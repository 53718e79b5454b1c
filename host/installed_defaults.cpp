/*
 * Works out the fallbacks from the user's folders and the host's own program directory.
 * DefaultTempDirectory throws when the runtime folder is missing or the sessions folder cannot be
 * made private. InstalledModule and InstalledSampleData return a path only when it exists as a
 * regular file or a directory.
 */
#include "installed_defaults.h"

#include "util/file_paths.h"
#include "util/user_directories.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace partcalc::host {

namespace fs = std::filesystem;

fs::path DefaultProfile() {
    return UserConfigHome() / "tessaron";
}

fs::path DefaultTempDirectory() {
    std::string error;
    const auto runtime = UserRuntimeDirectory(&error);
    if (!runtime) {
        throw std::runtime_error("no private folder for the sessions: " + error);
    }
    const fs::path temp = *runtime / "host-sessions";
    if (!EnsurePrivateDirectory(temp, &error)) {
        throw std::runtime_error("no private folder for the sessions: " + error);
    }
    return temp;
}

std::optional<fs::path> InstalledModule() {
    const fs::path module = ProgramDirectory() / "partcalc";
    std::error_code error;
    // An error during the check counts as no module rather than throwing.
    return fs::is_regular_file(module, error) ? std::optional(module) : std::nullopt;
}

std::optional<fs::path> InstalledSampleData() {
    // PARTCALC_SAMPLE_FROM_PROGRAM: the sample's place relative to the
    // installed program folder.
    const fs::path data = ProgramDirectory() / PARTCALC_SAMPLE_FROM_PROGRAM / "data";
    std::error_code error;
    // Returned in normal form, with any . or .. steps left over from joining the relative location
    // folded away.
    return fs::is_directory(data, error) ? std::optional(data.lexically_normal()) : std::nullopt;
}

} // namespace partcalc::host
