#include "util/process_table.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace partcalc {

bool AnotherInstanceRunning() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return false;
    }
    const std::string ownPid = std::to_string(::getpid());
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == ownPid || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // Another user's copy is no instance of this user's session: each
        // user counts in a runtime folder of their own.
        struct stat owner {};
        if (::stat(it->path().c_str(), &owner) != 0 || owner.st_uid != ::geteuid()) {
            continue;
        }
        std::error_code ignored;
        if (fs::read_symlink(it->path() / "exe", ignored) == self) {
            return true;
        }
    }
    return false;
}

} // namespace partcalc
