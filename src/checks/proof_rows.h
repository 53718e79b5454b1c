#pragma once

#include "catalog/sheet_model.h"
#include "checks/entry_fields.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace partcalc {

// The rows (parameter indexes) that a proof's operands read, directly ("$key")
// or through a derived quantity ("@name"), each once, in the order the
// operands name them. The kinds that read their operands one at a time
// ("#proof#1", "#proof#7") name only the operand that broke the condition
// when the entries violate them, so the mark lands on the row to change.
// A computed operand ("$NAME" of a computed variable) names the rows that
// `rowsOfComputed` gives for it: the rows its value depends on.
using RowsOfComputed = std::function<std::vector<std::int16_t>(const TempParameter&)>;
std::vector<std::int16_t> RowsNamedByProof(const Sheet& sheet, const EntryFields& fields,
                                           const Proof& proof,
                                           const RowsOfComputed& rowsOfComputed = {});

} // namespace partcalc
