#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace partcalc {

// What happens to a key typed into a numeric entry field.
struct KeyDecision {
    char32_t key = 0; // the character to insert; 0 swallows the key
    bool beep = false;
};

// Keys that type nothing: C0 and C1 controls and Delete, which X11 sends as
// the character 0x7F.
bool IsControlCharacter(char32_t key);

// The key filter of numeric fields. `text` is the field's whole text, `caret`
// the start of the selection and `selectionLength` its length, in characters.
// Control characters pass; digits pass; one "." passes (a "," becomes it);
// "-" passes only at the start; nothing may be typed in front of a "-".
KeyDecision FilterNumberKey(std::string_view text, int caret, int selectionLength, char32_t key);

// True for the formats whose keys are not filtered: texts and yes/no choices.
bool IsTextFormat(std::string_view format);

// The 0-based position of the first item equal to `item` ignoring case, or -1.
int LookupItem(const std::vector<std::string>& list, std::string_view item);

// The text a field holds after it was left: "0" for an empty text, a "0" in
// front of a leading ".".
std::string CompleteNumberText(std::string_view text);

} // namespace partcalc
