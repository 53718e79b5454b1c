#pragma once

#include "catalog/sheet_model.h"
#include "checks/entry_fields.h"

#include <span>
#include <string_view>

namespace partcalc {

// The quantities an operand names with "@", computed from the current entries
// of the parameters alfa, beta, d, d1, d2, l1 and l2 (angles in radians).
// Each is true with the quantity in `Value`; false, `Value` untouched, when one
// of its parameters is not readable. Throws ArithmeticFailure when its
// arithmetic fails.

// d * tan(alfa), 0 at a right angle: the axial depth of a cone of half angle
// alfa over the radius d.
bool CalcH1(const Sheet& sheet, const EntryFields& fields, double& Value);
// d * tan(beta), 0 at a right angle.
bool CalcH2(const Sheet& sheet, const EntryFields& fields, double& Value);
// l1 + d1 / (2 tan(alfa)) - d2 / (2 sin(alfa)).
bool CalcL2Max(const Sheet& sheet, const EntryFields& fields, double& Value);
// (l2 - d2 / (2 sin(alfa))) * tan(alfa); at a right angle d1 when l2 >= d2 / 2,
// else 0.
bool CalcP(const Sheet& sheet, const EntryFields& fields, double& Value);

// The parameters a derived quantity reads, in the order it reads them; empty
// for a name that is none of the four (compared ignoring letter case).
std::span<const std::string_view> DerivedQuantityInputs(std::string_view name);

} // namespace partcalc
