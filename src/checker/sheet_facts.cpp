#include "checker/sheet_facts.h"

#include "checks/checked_arithmetic.h"
#include "checks/derived_quantities.h"
#include "checks/entry_fields.h"
#include "util/text_utils.h"

#include <array>
#include <cstdint>
#include <exception>

namespace partcalc::checker {

namespace {

constexpr std::array<std::string_view, 7> kCandidates = {"alfa", "beta", "d", "d1",
                                                         "d2",   "l1",   "l2"};

// Entry fields that note which rows were read.
class RecordingFields final : public EntryFields {
public:
    std::optional<std::string> EntryText(std::int16_t index) const override {
        read_.push_back(index);
        return "1";
    }
    bool TypeEntryText(std::int16_t, const std::string&) override { return false; }
    char DecimalSeparator() const override { return '.'; }
    const std::vector<std::int16_t>& Read() const { return read_; }

private:
    mutable std::vector<std::int16_t> read_;
};

} // namespace

std::vector<std::string> DerivedQuantityInputs(std::string_view name) {
    Sheet probe;
    std::int16_t index = 0;
    for (const std::string_view key : kCandidates) {
        Parameter p;
        p.Key = std::string(key);
        p.index = ++index;
        p.Unit = "mm";
        probe.Parameters.Add(std::move(p), key);
    }
    RecordingFields fields;
    double value = 0.0;
    const std::string lower = LowerCase(name);
    try {
        if (lower == "p") {
            CalcP(probe, fields, value);
        } else if (lower == "l2max") {
            CalcL2Max(probe, fields, value);
        } else if (lower == "h1") {
            CalcH1(probe, fields, value);
        } else if (lower == "h2") {
            CalcH2(probe, fields, value);
        }
    } catch (const std::exception&) {
        // Only the reads matter; they all come before the arithmetic.
    }
    std::vector<std::string> keys;
    for (const std::int16_t row : fields.Read()) {
        keys.emplace_back(kCandidates[static_cast<std::size_t>(row - 1)]);
    }
    return keys;
}

} // namespace partcalc::checker
