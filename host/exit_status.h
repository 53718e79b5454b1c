#pragma once

#include "host_session.h"

namespace partcalc::host {

// The host's exit status follows the module's outcome, so a script can tell a
// confirmed calculation from a cancelled one and from a module that never
// gave one.
enum ExitStatus : int {
    kExitConfirmed = 0,
    kExitCancelled = 1,
    kExitUsage = 2,
    // The session could not be prepared, the module could not start, was
    // ended at the time-out or ended without a return code.
    kExitNoOutcome = 3,
};

inline ExitStatus ExitStatusOf(const ProtocolReport& report) {
    if (!report.returnCodeSet) {
        return kExitNoOutcome;
    }
    return report.returnCode == 1 ? kExitConfirmed : kExitCancelled;
}

} // namespace partcalc::host
