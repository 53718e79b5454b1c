#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace partcalc {

// A computed variable of the sheet as the results pane shows it.
struct ComputedReading {
    // A number in the user's format, or the library's text when it is none.
    std::string text;
    // Why the data library gives no value.
    std::optional<std::string> unreadable;
};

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
    // The computed variable `key`, computed from the entries the fields show
    // now. None where no data library is at hand.
    virtual std::optional<ComputedReading> ComputedValue(std::string_view key) const {
        (void)key;
        return std::nullopt;
    }
};

} // namespace partcalc
