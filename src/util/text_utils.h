#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace partcalc {

// Blanks (code 32) at both ends removed; tabs and NULs stay.
std::string Trim(std::string_view text);

// Cleans a text that a host library wrote into a blank-filled buffer: trims it,
// then removes one trailing NUL (a lone NUL leaves nothing).
void TrimApiString(std::string& text);

// ASCII upper-case; bytes outside ASCII are left as they are.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
std::string UpperTrim(std::string_view text);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// A hash equal for texts that EqualsIgnoreCase finds equal.
std::size_t HashIgnoreCase(std::string_view text);
// Position of the first occurrence of needle in text ignoring ASCII case, or npos.
std::size_t FindIgnoreCase(std::string_view text, std::string_view needle, std::size_t from = 0);

// The byte offset of character `characters` of a UTF-8 text (the window
// counts the caret in characters); the text's size past its end.
std::size_t Utf8Offset(std::string_view text, std::size_t characters);

// Splits at a one-character separator, dropping empty pieces. The caller's text
// is left trimmed and ending with the separator; pieces stay untouched when
// nothing usable was found (result false).
bool SplitNonEmpty(std::string& text, std::string_view separator, std::vector<std::string>& pieces);

} // namespace partcalc
