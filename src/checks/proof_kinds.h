#pragma once

#include "catalog/sheet_model.h"
#include "checks/entry_fields.h"

#include <optional>
#include <string_view>

namespace partcalc {

// The checks a proof's test names with "#proof#1" to "#proof#12". Each is true
// when the current entries violate the test; an operand that is not readable
// lets the check pass. Throws ArithmeticFailure when the check's own
// arithmetic fails.
bool ProofKind1(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind2(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind3(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind4(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind5(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind6(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind7(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind8(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind9(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind10(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind11(const Sheet& sheet, const EntryFields& fields, std::string_view test);
bool ProofKind12(const Sheet& sheet, const EntryFields& fields, std::string_view test);

// The number 1..12 of a kind word, any letter case; empty for any other word.
std::optional<int> ProofKindNumber(std::string_view kindWord);

// Runs the check of that number (1..12).
bool ProofViolated(int kind, const Sheet& sheet, const EntryFields& fields, std::string_view test);

} // namespace partcalc
