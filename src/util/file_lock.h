#pragma once

#include "util/file_descriptor.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace partcalc {

// How long a store waits for another writer of the same file. A writer
// replaces a file in milliseconds; one that holds the lock longer is stuck or
// hostile, and this process goes on without its store rather than hang.
inline constexpr std::chrono::milliseconds kLockWait{10'000};

// Waits for an exclusive lock of the open file, blocking (so waiters are
// served as the kernel queues them, not by who polls at the right moment), for
// at most `wait`. False at the deadline or when the file cannot be locked.
bool LockWithin(int fd, std::chrono::milliseconds wait);

// The lock of one target for one read-modify-write: an exclusive lock of the
// target's lock file (LockFilePath), a file of our own beside it. The
// directory itself is never locked: anyone who may read it could hold that.
class TargetLock {
public:
    // None when the lock file cannot be opened or made, is no regular file,
    // or the lock was not had within `wait`.
    static std::optional<TargetLock> Acquire(const std::filesystem::path& target,
                                             std::chrono::milliseconds wait = kLockWait);

    TargetLock(TargetLock&&) noexcept = default;
    TargetLock& operator=(TargetLock&&) noexcept = default;
    ~TargetLock();

private:
    explicit TargetLock(FileDescriptor fd) : fd_(std::move(fd)) {}
    FileDescriptor fd_;
};

} // namespace partcalc
