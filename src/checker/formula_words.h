#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace partcalc::checker {

// The mistakes authors make most in a formula the library refuses, in plain
// words: a number with a decimal comma, a function that does not exist or is
// not written in lower case. Empty when the formula shows neither; the
// library's own reason then stands.
std::optional<std::string> ExplainFormula(std::string_view formula);

} // namespace partcalc::checker
