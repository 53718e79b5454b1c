#pragma once

namespace partcalc {

// True when another process of this user runs the same executable as this one.
bool AnotherInstanceRunning();

} // namespace partcalc
