#pragma once

#include <string>
#include <string_view>

namespace partcalc {

// Appends `text` as a JSON string. Bytes that are no valid UTF-8 are read as
// Latin-1, the other encoding the host's files come in, so that the output is
// always valid UTF-8 whatever the input.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace partcalc
