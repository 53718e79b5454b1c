#include "checks/angles.h"

#include "checks/checked_arithmetic.h"

namespace partcalc {

double DegToRad(double x) {
    return checked::Div(checked::Mul(x, kPi), 180.0);
}

double RadToDeg(double x) {
    return checked::Div(checked::Mul(x, 180.0), kPi);
}

} // namespace partcalc
