#pragma once

#include "catalog/sheet_model.h"
#include "checks/entry_fields.h"
#include "checks/proof_outcome.h"
#include "session/message_table.h"

#include <cstdint>
#include <string_view>

namespace partcalc {

// Runs the sheet's proofs in order against the current entries and stops at
// the first that does not pass.
ProofOutcome Calculate(const Sheet& sheet, const EntryFields& fields, const MessageTable& messages);

// One proof on the current entries. A kind word other than the twelve passes.
ProofOutcome EvaluateProof(const Sheet& sheet, const EntryFields& fields, const Proof& proof,
                           const MessageTable& messages);

// Operand `index` (1 = first) of a test or action text; true when readable.
// A "$NAME" of a computed variable throws ComputedOperandMissing when the
// variable has no number.
bool GetParameter(const Sheet& sheet, const EntryFields& fields, std::string_view sParameters,
                  std::int16_t index, double& Value);

// The number to show in the field of parameter `Par` for an internal value:
// radians become degrees for a parameter whose unit is deg.
double SetValue(const Sheet& sheet, std::string_view Par, double Value);

} // namespace partcalc
