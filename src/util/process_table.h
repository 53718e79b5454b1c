#pragma once

namespace partcalc {

// True when another process runs the same executable as this one.
bool AnotherInstanceRunning();

} // namespace partcalc
