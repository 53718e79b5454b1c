// How keys and values are written into the session file so that any text the
// caller passes comes back exactly. The ini layer trims blanks around keys and
// values, drops one pair of quotes around a value and ends a line at CR or LF;
// the encoding steers clear of all of that.
//
// - Bytes that an ini line cannot carry are written as %XX (two upper-case hex
//   digits): control characters, DEL and '%' itself; in keys also = [ ] ; # " '
//   and blanks at either end; in a data parameter also the separator '|'.
// - A value whose first or last character is a blank or a quote is wrapped in
//   double quotes, which the ini layer removes again.
// - A data parameter is value|unit on one line.
// Decoding is lenient: a '%' that is not followed by two hex digits stays as
// it is, and a parameter line without '|' has an empty unit, so entries that
// someone wrote by hand read as written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vokcomm {

std::string EncodeKey(std::string_view key);
std::string EncodeValue(std::string_view value);
// Undoes the %XX escapes of a key or value as the ini layer hands it back.
std::string DecodeText(std::string_view text);

struct ParamText {
    std::string value;
    std::string unit;
    bool operator==(const ParamText&) const = default;
};
std::string EncodeParam(std::string_view value, std::string_view unit);
ParamText DecodeParam(std::string_view text);

std::string EncodeReturnCode(std::int32_t code);
// A decimal number in the range of int32, blanks around it allowed.
std::optional<std::int32_t> DecodeReturnCode(std::string_view text);

} // namespace vokcomm
