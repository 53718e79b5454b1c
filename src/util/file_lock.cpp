#include "util/file_lock.h"

#include "util/sibling_names.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace partcalc {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kLockFileMode = S_IRUSR | S_IRGRP | S_IROTH;

struct LockFile {
    FileDescriptor fd;
    bool made = false;
};

// Opens the lock file without following a link; makes it when it is missing.
// An existing one is opened without O_CREAT, which a sticky directory refuses
// for another user's file.
std::optional<LockFile> OpenLockFile(const fs::path& path, WriteResult& failure) {
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
    for (int attempt = 0; attempt < 4; ++attempt) {
        LockFile file{FileDescriptor(::open(path.c_str(), kFlags)), false};
        if (!file.fd && errno == ENOENT) {
            file = {FileDescriptor(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, kLockFileMode)),
                    true};
            if (!file.fd && errno == EEXIST) {
                continue;
            }
            // The umask must not shut out another user who may write the
            // target: a lock file left by a killed store would block them.
            if (file.fd) {
                ::fchmod(file.fd.get(), kLockFileMode);
            }
        }
        if (!file.fd) {
            failure = WriteFailureOf(errno);
            return std::nullopt;
        }
        struct stat info {};
        if (::fstat(file.fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            failure = WriteResult::Failure(WriteFailure::NotAFile);
            return std::nullopt;
        }
        return file;
    }
    failure = WriteResult::Failure(WriteFailure::Failed, EEXIST);
    return std::nullopt;
}

// One blocking wait for the lock, shared by the caller and the thread that
// waits. A wait the caller gave up on closes the file when it ends.
struct LockWait {
    std::mutex mutex;
    std::condition_variable ended;
    FileDescriptor fd;
    bool done = false;
    bool locked = false;
    bool abandoned = false;
};

// The open lock file, locked within `wait`; empty when it was not.
FileDescriptor LockedWithin(FileDescriptor fd, std::chrono::milliseconds wait) {
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
        return fd;
    }
    if (errno != EWOULDBLOCK) {
        return {};
    }
    auto state = std::make_shared<LockWait>();
    state->fd = std::move(fd);
    const int waited = state->fd.get();
    try {
        // The file descriptor stays with the shared state until the wait
        // ends, so the waiting thread never locks a number reused meanwhile.
        std::thread([state, waited] {
            int result = 0;
            do {
                result = ::flock(waited, LOCK_EX);
            } while (result != 0 && errno == EINTR);
            const std::lock_guard lock(state->mutex);
            state->done = true;
            state->locked = result == 0;
            if (state->abandoned) {
                state->fd = FileDescriptor();
            }
            state->ended.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    std::unique_lock lock(state->mutex);
    if (state->ended.wait_for(lock, wait, [&] { return state->done; }) && state->locked) {
        return std::move(state->fd);
    }
    state->abandoned = true;
    if (state->done) {
        state->fd = FileDescriptor();
    }
    return {};
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool NamesLockedFile(const fs::path& path, int fd) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           SameFile(opened, named);
}

} // namespace

std::optional<TargetLock>
TargetLock::Acquire(const fs::path& target, std::chrono::milliseconds wait, WriteResult* failure) {
    WriteResult why;
    const fs::path path = LockFilePath(target);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto file = OpenLockFile(path, why);
        if (!file) {
            break;
        }
        const bool free = ::flock(file->fd.get(), LOCK_EX | LOCK_NB) == 0;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        FileDescriptor fd =
            free ? std::move(file->fd)
                 : LockedWithin(std::move(file->fd), std::max(left, std::chrono::milliseconds{0}));
        if (!fd) {
            why = WriteResult::Failure(WriteFailure::Locked);
            break;
        }
        if (NamesLockedFile(path, fd.get())) {
            return TargetLock(std::move(fd), path, free && !file->made);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            why = WriteResult::Failure(WriteFailure::Locked);
            break;
        }
    }
    if (failure != nullptr) {
        *failure = why;
    }
    return std::nullopt;
}

TargetLock& TargetLock::operator=(TargetLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::move(other.fd_);
        path_ = std::move(other.path_);
        leftover_ = other.leftover_;
    }
    return *this;
}

TargetLock::~TargetLock() {
    Release();
}

void TargetLock::Release() {
    if (!fd_) {
        return;
    }
    // Removed while still locked: a waiter that then gets the lock finds the
    // path gone or naming a new file, and starts again. Another user's lock
    // file in a sticky folder cannot be removed; it stays for the next writer.
    if (NamesLockedFile(path_, fd_.get())) {
        ::unlink(path_.c_str());
    }
    fd_ = FileDescriptor();
}

} // namespace partcalc
