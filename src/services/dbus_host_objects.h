#pragma once

#include "services/calc_server.h"
#include "services/host_object.h"

namespace partcalc {

// The running host's object on the session bus; null when the bus or the
// host is not there. The host is never started for the call.
std::unique_ptr<HostObject> FindRunningHost();

// The calculation server on the session bus, started by the bus when it can
// be activated; null when it cannot be reached.
std::unique_ptr<CalcServer> MakeCalcServer();

} // namespace partcalc
