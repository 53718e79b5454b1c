#pragma once

#include "util/file_descriptor.h"
#include "util/write_result.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace partcalc {

// How long a store waits for another writer of the same file. A writer
// replaces a file in milliseconds; one that holds the lock longer is stuck or
// hostile, and this process goes on without its store rather than hang.
inline constexpr std::chrono::milliseconds kLockWait{10'000};

// The lock of one target for one read-modify-write: an exclusive flock of the
// target's lock file (LockFilePath), a file beside the target that exists only
// while a writer holds it:
//   1. open the lock file, or create it (mode 0444, so that any user who may
//      write the target may open it to lock it);
//   2. flock it exclusively;
//   3. check that the path still names the file that was locked (same device
//      and inode); if not, a holder removed it meanwhile: close, go to 1;
//   4. replace the target;
//   5. remove the lock file, then close it (which lets go of the lock).
// A waiter that wakes on a removed lock file starts again, so two writers
// never hold two lock files of one target. The directory itself is never
// locked: anyone who may read it could hold that.
class TargetLock {
public:
    // None when the lock file cannot be opened or made, is no regular file,
    // or the lock was not had within `wait`; then `failure` says why. The
    // wait blocks in the kernel (waiters are woken the moment the holder lets
    // go) on a thread of its own, so it is bounded without a signal: the host
    // process that loads the protocol library keeps its signal handling.
    static std::optional<TargetLock> Acquire(const std::filesystem::path& target,
                                             std::chrono::milliseconds wait = kLockWait,
                                             WriteResult* failure = nullptr);

    TargetLock(TargetLock&&) noexcept = default;
    TargetLock& operator=(TargetLock&&) noexcept;
    ~TargetLock();

    // The lock file was there and nobody held it: a writer ended without
    // letting go (a killed store), and may have left a sibling.
    bool FoundLeftover() const { return leftover_; }

private:
    TargetLock(FileDescriptor fd, std::filesystem::path path, bool leftover)
        : fd_(std::move(fd)), path_(std::move(path)), leftover_(leftover) {}
    void Release();

    FileDescriptor fd_;
    std::filesystem::path path_;
    bool leftover_ = false;
};

} // namespace partcalc
