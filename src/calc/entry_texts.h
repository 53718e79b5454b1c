#pragma once

#include "checks/entry_fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace partcalc::calc {

// The entry fields of a sheet without a form: text k belongs to the parameter
// with index k, as row k of the form does.
class EntryTexts final : public EntryFields {
public:
    explicit EntryTexts(std::vector<std::string> texts) : texts_(std::move(texts)) {}

    std::optional<std::string> EntryText(std::int16_t index) const override {
        if (index < 1 || static_cast<std::size_t>(index) > texts_.size()) {
            return std::nullopt;
        }
        return texts_[static_cast<std::size_t>(index) - 1];
    }
    bool TypeEntryText(std::int16_t index, const std::string& text) override {
        if (index < 1 || static_cast<std::size_t>(index) > texts_.size()) {
            return false;
        }
        texts_[static_cast<std::size_t>(index) - 1] = text;
        return true;
    }
    // The calculator reads and writes numbers with a point, as the host does.
    char DecimalSeparator() const override { return '.'; }

    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
};

} // namespace partcalc::calc
