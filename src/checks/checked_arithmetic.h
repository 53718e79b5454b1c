#pragma once

#include <cstdint>
#include <stdexcept>

namespace partcalc {

// A floating-point operation without a usable result: a division by zero, a
// result beyond the double range, an undefined result, or a conversion to a
// 32-bit integer out of range. The checks never rely on the FPU to trap; every
// operation whose failure matters goes through these helpers, in the order the
// formula computes it.
class ArithmeticFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace checked {

double Add(double a, double b);
double Sub(double a, double b);
double Mul(double a, double b);
// Throws for a zero divisor as well as for an overflowing quotient.
double Div(double a, double b);
double Sin(double x);
double Cos(double x);
// Rounds to the nearest integer, halves to the even neighbour.
std::int32_t ToInt32(double x);
// IsNearlyEqual whose out-of-range quotient counts as an arithmetic failure.
bool NearlyEqual(double a, double b, double tolerance);

} // namespace checked
} // namespace partcalc
