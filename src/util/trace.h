#pragma once

#include <string_view>

namespace partcalc {

// The trace hook: every failure the module lets pass silently ends here. It
// shows the user nothing; with PARTCALC_TRACE=1 it writes to standard error.
void TraceStep(std::string_view text) noexcept;

} // namespace partcalc
