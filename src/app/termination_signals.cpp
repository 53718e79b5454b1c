#include "app/termination_signals.h"

#include <csignal>
#include <sys/signalfd.h>

namespace partcalc {

namespace {

sigset_t TerminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGQUIT);
    return set;
}

} // namespace

TerminationSignals::TerminationSignals() {
    ::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = TerminationSet();
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0) {
        fd_ = FileDescriptor(::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
    }
}

TerminationSignals::~TerminationSignals() {
    notifier_.reset();
    // Pending signals keep their default action from here on: the process is
    // past its way out anyway.
    const sigset_t set = TerminationSet();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void TerminationSignals::Watch(std::function<void()> close) {
    if (!fd_) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [fd = fd_.get(), close = std::move(close)] {
                         signalfd_siginfo info{};
                         while (::read(fd, &info, sizeof info) == sizeof info) {
                         }
                         close();
                     });
}

} // namespace partcalc
