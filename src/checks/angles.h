#pragma once

namespace partcalc {

// The module's value of pi. Angles are converted with it, not with the exact
// value, so results match what users of the module have always seen.
inline constexpr double kPi = 3.14159265359;

// x * kPi / 180, the product rounded before the division. Throws
// ArithmeticFailure when the product leaves the double range.
double DegToRad(double x);
// x * 180 / kPi, likewise.
double RadToDeg(double x);

} // namespace partcalc
