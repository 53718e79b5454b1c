#pragma once

#include "catalog/sheet_model.h"
#include "checks/entry_fields.h"
#include "checks/ui.h"
#include "session/message_table.h"

#include <cstdint>
#include <string_view>

namespace partcalc {

// Runs the sheet's proofs in order against the current entries; the first
// violated proof shows its message. True when every proof passes.
bool Calculate(const Sheet& sheet, const EntryFields& fields, const MessageTable& messages, Ui& ui);

// Operand `index` (1 = first) of a test or action text; true when readable.
bool GetParameter(const Sheet& sheet, const EntryFields& fields, std::string_view sParameters,
                  std::int16_t index, double& Value);

// The number to show in the field of parameter `Par` for an internal value:
// radians become degrees for a parameter whose unit is deg.
double SetValue(const Sheet& sheet, std::string_view Par, double Value);

} // namespace partcalc
