#pragma once

#include <chrono>

namespace partcalc {

// One pass of the measurement's wait: lets the windows and the bus run for
// `pace`. A read of the measuring file takes microseconds here, so reads
// without a pause would end the bounded wait long before a person has
// measured anything.
void RunEventsFor(std::chrono::milliseconds pace);

inline constexpr std::chrono::milliseconds kMeasurePace{1};

} // namespace partcalc
