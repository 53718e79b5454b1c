#pragma once

#include <string_view>
#include <vector>

namespace partcalc {

// The lines of a text file without their ends: CR LF, LF and CR alone each
// end a line, as files from every platform have them. A last line without an
// end counts; an end at the very end of the text starts no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

} // namespace partcalc
