#pragma once

#include "checks/entry_fields.h"
#include "forms/model/template_form.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace partcalc {

// The rows of the sheet a measurement was asked for. The answer comes while
// the form runs on; if the designer switched sheets meanwhile, row k belongs
// to another parameter, and the length is dropped with a beep.
class MeasuredEntry final : public EntryFields {
public:
    explicit MeasuredEntry(TemplateForm& form) : form_(form), tab_(form.SelectedTab()) {}

    std::optional<std::string> EntryText(std::int16_t index) const override {
        return form_.EntryText(index);
    }
    bool TypeEntryText(std::int16_t index, const std::string& text) override {
        return form_.TypeMeasuredText(tab_, index, text);
    }
    char DecimalSeparator() const override { return form_.DecimalSeparator(); }

private:
    TemplateForm& form_;
    std::size_t tab_;
};

} // namespace partcalc
