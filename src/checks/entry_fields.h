#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace partcalc {

// The entry fields of the parameter rows as the checks, the extenders and the
// protocol transfer see them. The form model implements it; tests fake it.
class EntryFields {
public:
    virtual ~EntryFields() = default;
    // What the entry field of row `index` shows now; empty when the form has
    // no such field.
    virtual std::optional<std::string> EntryText(std::int16_t index) const = 0;
    // Writes the text as if the user had typed it, so the field's change
    // handler runs. False when the form has no such field.
    virtual bool TypeEntryText(std::int16_t index, const std::string& text) = 0;
    // The user's decimal separator, used when a number is written into a field.
    virtual char DecimalSeparator() const = 0;
};

} // namespace partcalc
