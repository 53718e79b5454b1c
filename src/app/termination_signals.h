#pragma once

#include "util/file_descriptor.h"

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace partcalc {

// SIGTERM, SIGHUP, SIGINT and SIGQUIT end the module the way closing its
// window does (the desktop session ending, a terminal closing or its Ctrl-C,
// a task manager): they are taken in by the event loop rather than ending the
// process where it stands, so the host never finds a protocol without a
// return code. SIGPIPE is ignored: a trace written to a standard error whose
// reader has gone must not end the module.
class TerminationSignals {
public:
    // Blocks the signals in this thread and in every thread started after it,
    // so it must come before the application object; from then on they wait
    // for Watch.
    TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;
    ~TerminationSignals();

    // Calls `close` from the event loop for each signal that arrives (the
    // ones that came before too), modal boxes' own loops included.
    void Watch(std::function<void()> close);

private:
    FileDescriptor fd_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace partcalc
