#include "util/file_replace.h"

#include "util/file_descriptor.h"
#include "util/regular_file.h"
#include "util/sibling_names.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <unistd.h>

namespace partcalc {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

fs::path DirectoryOf(const fs::path& target) {
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

struct Sibling {
    FileDescriptor fd;
    fs::path path;
};

// A new sibling, created exclusively (never through a planted link) and
// locked from its first moment, so no cleaner takes it for a stale one.
std::optional<Sibling> CreateSibling(const fs::path& target) {
    std::random_device device;
    std::mt19937_64 random((std::uint64_t{device()} << 32) | std::uint64_t{device()});
    const std::string targetName = target.filename().string();
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path path = DirectoryOf(target) / SiblingName(targetName, random());
        FileDescriptor fd(::open(
            path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666));
        if (!fd) {
            if (errno == EEXIST) {
                continue;
            }
            return std::nullopt;
        }
        ::flock(fd.get(), LOCK_EX | LOCK_NB);
        return Sibling{std::move(fd), std::move(path)};
    }
    return std::nullopt;
}

long long SecondsSince(const struct timespec& when) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec - when.tv_sec);
}

} // namespace

bool MayReplace(const fs::path& target, const struct stat& existing) {
    if (existing.st_uid == ::geteuid()) {
        return true;
    }
    struct stat directory {};
    if (::stat(DirectoryOf(target).c_str(), &directory) != 0) {
        return false;
    }
    return (directory.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool ReplaceFile(const fs::path& target, std::string_view content, const struct stat* existing) {
    if (existing != nullptr && !MayReplace(target, *existing)) {
        return false;
    }
    auto sibling = CreateSibling(target);
    if (!sibling) {
        return false;
    }
    bool written = true;
    if (existing != nullptr) {
        // The sibling was made with what the umask allows; the old file's
        // bits narrow that further, and special bits never pass.
        struct stat made {};
        written =
            ::fstat(sibling->fd.get(), &made) == 0 &&
            ::fchmod(sibling->fd.get(), made.st_mode & existing->st_mode & kPermissionBits) == 0;
    }
    written = written && WriteAll(sibling->fd.get(), content);
    if (!written || ::rename(sibling->path.c_str(), target.c_str()) != 0) {
        ::unlink(sibling->path.c_str());
        return false;
    }
    return true;
}

void RemoveStaleSiblings(const fs::path& target, std::chrono::seconds age) {
    const fs::path directory = DirectoryOf(target);
    FileDescriptor dirFd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd) {
        return;
    }
    const int copy = ::dup(dirFd.get());
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(copy < 0 ? nullptr : ::fdopendir(copy),
                                                      ::closedir);
    if (!listing) {
        if (copy >= 0) {
            ::close(copy);
        }
        return;
    }
    const std::string targetName = target.filename().string();
    const uid_t self = ::geteuid();
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (!IsSiblingName(name, targetName)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(dirFd.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != self ||
            SecondsSince(info.st_mtim) < age.count()) {
            continue;
        }
        // A writer holds its sibling's lock until the rename; an unlocked old
        // one belongs to nobody any more.
        FileDescriptor fd(::openat(dirFd.get(), entry->d_name,
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat opened {};
        if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.get(), &opened) != 0 ||
            opened.st_ino != info.st_ino || opened.st_dev != info.st_dev) {
            continue;
        }
        ::unlinkat(dirFd.get(), entry->d_name, 0);
    }
}

} // namespace partcalc
