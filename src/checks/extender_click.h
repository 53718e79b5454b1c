#pragma once

#include "catalog/sheet_model.h"
#include "checks/entry_fields.h"
#include "session/wait_cursor.h"

#include <string_view>

namespace partcalc {

// The click of an extender button: runs the actions of its definition (the
// button's tag) in order and types the results into the target fields.
void RunExtender(const Sheet& sheet, std::string_view sSet, EntryFields& fields,
                 CursorControl& cursor);

} // namespace partcalc
