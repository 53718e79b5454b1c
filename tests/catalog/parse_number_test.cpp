#include "catalog/form_registry.h"
#include "catalog/parse_number.h"
#include "util/number_text.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace partcalc {
namespace {

TEST(ParseNumber, PointFirstThenComma) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"1,5", 1.5},     {"1.5", 1.5},    {"1,234.5", 1.0}, {"1.234,5", 1.234},
        {"12", 12.0},     {"abc", 0.0},    {"", 0.0},        {" 12 ", 12.0},
        {"-3,25", -3.25}, {"1e3", 1000.0}, {"2 mm", 2.0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(ParseNumber(text), value) << text;
    }
    EXPECT_THROW(ParseNumber("1e400"), NumberOutOfRange);
    EXPECT_THROW(ParseNumber("1,5e400"), NumberOutOfRange);
}

TEST(IsNearlyEqual, ComparesToleranceIntervals) {
    struct Case {
        double a;
        double b;
        bool expected;
    };
    const std::vector<Case> cases = {
        {0.00000000005, 0, true}, {-0.00000000005, 0, true}, {0.0000000002, 0, false},
        {1.0, 1.0, true},         {1.0, 1.0 + 1e-12, true},  {1.0, 1.0 + 1e-9, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNearlyEqual(c.a, c.b, 1e-10), c.expected) << c.a << " " << c.b;
    }
    EXPECT_THROW(IsNearlyEqual(1e300, 0, 1e-10), std::overflow_error);
}

class FakeForms : public FormRegistry {
public:
    std::vector<LoadedForm> forms;
    bool fail = false;
    std::vector<LoadedForm> LoadedForms() const override {
        if (fail) {
            throw std::runtime_error("walk failed");
        }
        return forms;
    }
};

TEST(FindLoadedForm, MatchesNamesIgnoringCase) {
    FakeForms registry;
    registry.forms = {{"TemplateForm", 11}, {"FrmShow", 22}, {"frmshow", 33}};
    EXPECT_EQ(FindLoadedForm(registry, "FRMSHOW"), 22u);
    EXPECT_EQ(FindLoadedForm(registry, "templateform"), 11u);
    EXPECT_EQ(FindLoadedForm(registry, "Other"), 0u);
    registry.fail = true;
    EXPECT_EQ(FindLoadedForm(registry, "FrmShow"), 0u);
}

} // namespace
} // namespace partcalc
