#include "util/file_lock.h"

#include "util/sibling_names.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace partcalc {

namespace {

// The signal that ends a blocking wait at its deadline. The timer aims it at
// the waiting thread only; its handler does nothing, the interrupted call
// returning EINTR is all that is wanted.
int WakeSignal() {
    return SIGRTMAX - 2;
}

extern "C" void IgnoreWake(int) {}

// While it lives, this thread gets WakeSignal() at the deadline and again
// every few milliseconds after it, so a wait that began just after one signal
// is still cut short by the next.
class DeadlineAlarm {
public:
    explicit DeadlineAlarm(std::chrono::milliseconds wait) {
        struct sigaction action {};
        action.sa_handler = IgnoreWake;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the wait must end
        if (::sigaction(WakeSignal(), &action, &previousAction_) != 0) {
            return;
        }
        handlerSet_ = true;
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, WakeSignal());
        maskSet_ = ::pthread_sigmask(SIG_UNBLOCK, &wake, &previousMask_) == 0;

        struct sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = WakeSignal();
        event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
            return;
        }
        timerSet_ = true;
        struct itimerspec when {};
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        when.it_value.tv_sec = static_cast<time_t>(seconds.count());
        when.it_value.tv_nsec = static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count());
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) {
            when.it_value.tv_nsec = 1;
        }
        when.it_interval.tv_nsec = 20'000'000;
        armed_ = ::timer_settime(timer_, 0, &when, nullptr) == 0;
    }
    DeadlineAlarm(const DeadlineAlarm&) = delete;
    DeadlineAlarm& operator=(const DeadlineAlarm&) = delete;
    ~DeadlineAlarm() {
        if (timerSet_) {
            ::timer_delete(timer_);
        }
        // A signal already sent is delivered before the old handler returns.
        if (maskSet_) {
            ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        }
        if (handlerSet_) {
            ::sigaction(WakeSignal(), &previousAction_, nullptr);
        }
    }
    bool Armed() const { return armed_; }

private:
    struct sigaction previousAction_ {};
    sigset_t previousMask_{};
    timer_t timer_{};
    bool handlerSet_ = false;
    bool maskSet_ = false;
    bool timerSet_ = false;
    bool armed_ = false;
};

// Opens the lock file without following a link; makes it when it is missing.
// An existing one is opened without O_CREAT, which a sticky directory refuses
// for another user's file.
FileDescriptor OpenLockFile(const std::filesystem::path& path) {
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
    for (int attempt = 0; attempt < 4; ++attempt) {
        FileDescriptor fd(::open(path.c_str(), kFlags));
        if (!fd && errno == ENOENT) {
            fd = FileDescriptor(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666));
            if (!fd && errno == EEXIST) {
                continue;
            }
        }
        struct stat info {};
        if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return {};
        }
        return fd;
    }
    return {};
}

} // namespace

bool LockWithin(int fd, std::chrono::milliseconds wait) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    if (errno != EWOULDBLOCK) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    DeadlineAlarm alarm(wait);
    if (!alarm.Armed()) {
        return false;
    }
    for (;;) {
        if (::flock(fd, LOCK_EX) == 0) {
            return true;
        }
        // Other signals interrupt the wait too; only the deadline ends it.
        if (errno != EINTR || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
}

std::optional<TargetLock> TargetLock::Acquire(const std::filesystem::path& target,
                                              std::chrono::milliseconds wait) {
    FileDescriptor fd = OpenLockFile(LockFilePath(target));
    if (!fd || !LockWithin(fd.get(), wait)) {
        return std::nullopt;
    }
    return TargetLock(std::move(fd));
}

TargetLock::~TargetLock() {
    if (fd_) {
        ::flock(fd_.get(), LOCK_UN);
    }
}

} // namespace partcalc
