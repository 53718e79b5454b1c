#include "util/process_table.h"

#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace partcalc {

namespace {

// The target of a link in `folder` (a descriptor), or empty.
std::string LinkAt(int folder, const char* name) {
    std::array<char, 4096> target{};
    const ssize_t size = ::readlinkat(folder, name, target.data(), target.size());
    return size > 0 && static_cast<std::size_t>(size) < target.size()
               ? std::string(target.data(), static_cast<std::size_t>(size))
               : std::string();
}

bool IsProcessNumber(const char* name) {
    if (*name == '\0') {
        return false;
    }
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

bool AnotherInstanceRunning() {
    // A desktop runs hundreds of processes and a build machine thousands, and
    // this runs on every start-up: the scan makes no allocation per process.
    const std::string self = LinkAt(AT_FDCWD, "/proc/self/exe");
    if (self.empty()) {
        return false;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
    if (!proc) {
        return false;
    }
    const int folder = ::dirfd(proc.get());
    const std::string ownPid = std::to_string(::getpid());
    const uid_t user = ::geteuid();
    std::string exe;
    bool found = false;
    while (!found) {
        const dirent* entry = ::readdir(proc.get());
        if (entry == nullptr) {
            break;
        }
        if (!IsProcessNumber(entry->d_name) || ownPid == entry->d_name) {
            continue;
        }
        // Another user's copy is no instance of this user's session: each
        // user counts in a runtime folder of their own.
        struct stat owner {};
        if (::fstatat(folder, entry->d_name, &owner, 0) != 0 || owner.st_uid != user) {
            continue;
        }
        exe.assign(entry->d_name).append("/exe");
        found = LinkAt(folder, exe.c_str()) == self;
    }
    return found;
}

} // namespace partcalc
