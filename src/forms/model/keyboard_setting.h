#pragma once

#include "util/settings_layers.h"

#include <string_view>

namespace partcalc {

// calc.ini (the program folder's, the site's, the user's): [Keyboard]
// EnterNextRow=1 makes Enter in a row that is not the last move to the next
// row. Enter in the last row, and with any other value or none in any row,
// confirms, as the host expects of it.
inline constexpr std::string_view kKeyboardSection = "Keyboard";
inline constexpr std::string_view kEnterNextRowKey = "EnterNextRow";

bool EnterMovesToNextRow(const LayeredIni& calcIni);

} // namespace partcalc
