#pragma once

#include "catalog/sheet_model.h"
#include "checks/entry_fields.h"

#include <string_view>

namespace partcalc {

// What the entry field of the parameter `key` shows now, as a number; radians
// for a parameter whose unit is deg. False, `Value` untouched, when the sheet
// has no such parameter, the form no such field, or the text holds a number
// beyond the double range.
bool ReadParameterValue(const Sheet& sheet, const EntryFields& fields, std::string_view key,
                        double& Value);

} // namespace partcalc
