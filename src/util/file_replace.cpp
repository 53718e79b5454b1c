/*
 * Writes a file by filling an exclusively created, locked sibling and renaming it over the target,
 * all under the target's TargetLock. RewriteFile and StoreFile both go through RewriteUnderLock.
 * It resolves links with WriteTargetOf, takes the lock, and clears stale siblings if the lock was
 * found abandoned. It then checks the current file with Examine and calls ReplaceFile.
 * RemoveStaleSiblings deletes only siblings whose writer no longer holds their lock.
 */
#include "util/file_replace.h"

#include "util/file_descriptor.h"
#include "util/file_lock.h"
#include "util/regular_file.h"
#include "util/sibling_names.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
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
constexpr mode_t kNewFileBits = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr mode_t kOwnerBits = S_IRUSR | S_IWUSR;
// Hop limit for WriteTargetOf; a longer chain of links, or a loop, ends in NotAFile with ELOOP.
constexpr int kMostLinks = 40;

fs::path DirectoryOf(const fs::path& target) {
    // A bare name like "a.ini" has an empty parent; "." gives stat and open a usable directory.
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// The process's umask, read without setting it (setting it would change it
// for every thread of the host). Without /proc the narrowest is assumed.
mode_t CurrentUmask() {
    const auto status = ReadRegularFile("/proc/self/status", Links::Follow, 4096);
    constexpr std::string_view kKey = "\nUmask:";
    const std::size_t at = status ? status->find(kKey) : std::string::npos;
    // The key is sought after a newline, so it cannot match the tail of another field's name.
    if (at == std::string::npos) {
        return S_IRWXG | S_IRWXO;
    }
    // The value is octal: "0022" gives 022. strtoul skips the tab before it and stops at the
    // newline, and the mask keeps only permission bits.
    return static_cast<mode_t>(std::strtoul(status->c_str() + at + kKey.size(), nullptr, 8)) &
           kPermissionBits;
}

struct Sibling {
    FileDescriptor fd;
    fs::path path;
};

// A new sibling, created exclusively (never through a planted link) and
// locked from its first moment, so no cleaner takes it for a stale one.
std::optional<Sibling> CreateSibling(const fs::path& target, mode_t mode, int& error) {
    std::random_device device;
    // Two device draws fill all 64 bits of the seed; each attempt draws a new name.
    std::mt19937_64 random((std::uint64_t{device()} << 32) | std::uint64_t{device()});
    const std::string targetName = target.filename().string();
    // Only EEXIST moves on to another name; any other error ends at once, with errno kept.
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path path = DirectoryOf(target) / SiblingName(targetName, random());
        FileDescriptor fd(::open(
            path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
        if (!fd) {
            if (errno == EEXIST) {
                continue;
            }
            error = errno;
            return std::nullopt;
        }
        ::flock(fd.get(), LOCK_EX | LOCK_NB);
        return Sibling{std::move(fd), std::move(path)};
    }
    error = EEXIST;
    return std::nullopt;
}

// The target as it is now, under its lock: none when there is no file yet.
struct Existing {
    std::optional<struct stat> info;
    std::optional<std::string> content;
};

std::optional<Existing> Examine(const fs::path& target, bool read, WriteResult& failure) {
    Existing existing;
    // A store needs only lstat: the owner and mode for the checks below and for ReplaceFile.
    if (!read) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) {
            // A missing target is no failure: an Existing without info means a new file.
            if (errno == ENOENT) {
                return existing;
            }
            failure = WriteFailureOf(errno);
            return std::nullopt;
        }
        existing.info = info;
    } else {
        // The target was resolved already: a link found now was put there
        // since, and is not followed.
        auto file = OpenRegularFile(target, Links::Refuse);
        if (!file) {
            if (errno == ENOENT) {
                return existing;
            }
            // ELOOP and EINVAL are reported as NotAFile and any other error as Unreadable, with
            // errno kept in both.
            failure = errno == ELOOP || errno == EINVAL
                          ? WriteResult::Failure(WriteFailure::NotAFile, errno)
                          : WriteResult::Failure(WriteFailure::Unreadable, errno);
            return std::nullopt;
        }
        existing.info = file->info;
        existing.content = ReadToEnd(file->fd.get());
        if (!existing.content) {
            failure = WriteResult::Failure(WriteFailure::Unreadable, errno);
            return std::nullopt;
        }
    }
    // The order decides the reported failure: a directory in a shared folder, even another user's,
    // is NotAFile rather than OthersFile.
    if (!S_ISREG(existing.info->st_mode)) {
        failure = WriteResult::Failure(WriteFailure::NotAFile);
    } else if (!MayReplace(target, *existing.info)) {
        failure = WriteResult::Failure(WriteFailure::OthersFile);
    } else if (IsWriteProtected(target, *existing.info)) {
        failure = WriteResult::Failure(WriteFailure::NotWritable, EACCES);
    } else {
        return existing;
    }
    return std::nullopt;
}

WriteResult RewriteUnderLock(const fs::path& path, const Rewrite* rewrite,
                             std::string_view content) {
    WriteResult failure;
    // Links are resolved before locking, so the lock file sits beside the file that is replaced,
    // not beside the link.
    const auto target = WriteTargetOf(path, failure);
    if (!target) {
        return failure;
    }
    const auto lock = TargetLock::Acquire(*target, kLockWait, &failure);
    if (!lock) {
        return failure;
    }
    if (lock->FoundLeftover()) {
        RemoveStaleSiblings(*target);
    }
    // A rewrite reads the content now, under the lock, so it works on what is there and not on an
    // earlier read.
    const auto existing = Examine(*target, rewrite != nullptr, failure);
    if (!existing) {
        return failure;
    }
    std::string made;
    if (rewrite != nullptr) {
        // made owns the new text and content only views it; made lives until the ReplaceFile call
        // below is done.
        made = (*rewrite)(existing->content ? &*existing->content : nullptr);
        content = made;
    }
    const WriteResult written =
        ReplaceFile(*target, content, existing->info ? &*existing->info : nullptr);
    if (!written) {
        // A full disk may be full of what killed stores left.
        RemoveStaleSiblings(*target);
    }
    return written;
}

} // namespace

bool MayReplace(const fs::path& target, const struct stat& existing) {
    // Our own file may always be replaced. Another user's may be replaced only when the folder has
    // no group or other write bit, and a failed stat of the folder refuses.
    if (existing.st_uid == ::geteuid()) {
        return true;
    }
    struct stat directory {};
    if (::stat(DirectoryOf(target).c_str(), &directory) != 0) {
        return false;
    }
    // For a folder of mode 1777, as /tmp usually is, the 022 bits are set, so another user's file
    // there is refused.
    return (directory.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsWriteProtected(const fs::path& target, const struct stat& existing) {
    // access checks with the real uid and honours the mount and ACLs, so a read-only mount also
    // counts as protected.
    return (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::access(target.c_str(), W_OK) != 0;
}

WriteResult ReplaceFile(const fs::path& target, std::string_view content,
                        const struct stat* existing) {
    if (existing != nullptr && !MayReplace(target, *existing)) {
        return WriteResult::Failure(WriteFailure::OthersFile);
    }
    // With umask 022 and an old file of 0640: 0666 & ~022 = 0644, then 0644 & 0640 = 0640. Set-id
    // and sticky bits never get in.
    mode_t mode = kNewFileBits & ~CurrentUmask();
    if (existing != nullptr) {
        mode &= existing->st_mode & kPermissionBits;
    }
    int error = 0;
    // In that example the sibling starts at 0600; a narrower mode keeps only its owner bits.
    auto sibling = CreateSibling(target, mode & kOwnerBits, error);
    if (!sibling) {
        return WriteFailureOf(error);
    }
    // Widened to the final mode only once the whole content is in.
    const bool widen = (mode | kOwnerBits) != kOwnerBits;
    if (!WriteAll(sibling->fd.get(), content) ||
        (widen && ::fchmod(sibling->fd.get(), mode) != 0) ||
        ::rename(sibling->path.c_str(), target.c_str()) != 0) {
        // errno is saved before unlink can change it. The sibling shares the target's directory,
        // so rename replaces the target in one step.
        error = errno;
        ::unlink(sibling->path.c_str());
        return WriteFailureOf(error);
    }
    return {};
}

void RemoveStaleSiblings(const fs::path& target) {
    const fs::path directory = DirectoryOf(target);
    FileDescriptor dirFd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd) {
        return;
    }
    // fdopendir takes over the duplicate and closedir closes it, while dirFd stays open for
    // fstatat, openat and unlinkat.
    const int copy = ::dup(dirFd.get());
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(copy < 0 ? nullptr : ::fdopendir(copy),
                                                      ::closedir);
    if (!listing) {
        // If fdopendir failed, it did not take over the duplicate, so it is closed here.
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
            !S_ISREG(info.st_mode) || info.st_uid != self) {
            continue;
        }
        // A writer holds its sibling's lock until the rename; an unlocked one
        // belongs to nobody any more.
        FileDescriptor fd(::openat(dirFd.get(), entry->d_name,
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat opened {};
        // A live writer's sibling fails the non-blocking flock. The device and inode check catches
        // a name swapped since fstatat.
        if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.get(), &opened) != 0 ||
            opened.st_ino != info.st_ino || opened.st_dev != info.st_dev) {
            continue;
        }
        ::unlinkat(dirFd.get(), entry->d_name, 0);
    }
}

std::optional<fs::path> WriteTargetOf(const fs::path& path, WriteResult& failure) {
    fs::path target = path;
    // A relative link is read from the link's own directory: dir/a pointing to b gives dir/b.
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info {};
        // Any lstat failure ends the walk with the current path, so a dangling link yields its
        // missing target, which becomes a new file.
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return target;
        }
        // LinksFor is asked at each hop, so a chain that enters a folder where links are refused
        // stops there.
        if (LinksFor(target) == Links::Refuse) {
            failure = WriteResult::Failure(WriteFailure::NotAFile, ELOOP);
            return std::nullopt;
        }
        std::error_code error;
        const fs::path named = fs::read_symlink(target, error);
        if (error) {
            failure = WriteFailureOf(error.value());
            return std::nullopt;
        }
        target = named.is_absolute() ? named : DirectoryOf(target) / named;
    }
    failure = WriteResult::Failure(WriteFailure::NotAFile, ELOOP);
    return std::nullopt;
}

WriteResult RewriteFile(const fs::path& path, const Rewrite& rewrite) {
    // The empty content is unused; the rewrite's result takes its place.
    return RewriteUnderLock(path, &rewrite, {});
}

WriteResult StoreFile(const fs::path& path, std::string_view content) {
    // With no rewrite, Examine only runs lstat on the target.
    return RewriteUnderLock(path, nullptr, content);
}

} // namespace partcalc
