#include "check_fixture.h"
#include "checks/sheet_checks.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace partcalc {
namespace {

using testing::TestSheet;

// The parameters the quantities are made of; angles in degrees.
TestSheet Bore(const std::vector<std::pair<const char*, const char*>>& entries) {
    TestSheet t;
    t.Add("d1", "mm", "10")
        .Add("l1", "mm", "12")
        .Add("d2", "mm", "6.8")
        .Add("l2", "mm", "25")
        .Add("d", "mm", "0.5")
        .Add("alfa", "deg", "59")
        .Add("beta", "Deg", "45");
    for (const auto& [key, text] : entries) {
        t.Set(key, text);
    }
    return t;
}

constexpr double kUnchanged = -7.0;

// The operand's value, or empty when it is not readable (then the caller's
// number must be untouched).
std::optional<double> Quantity(const TestSheet& t, const std::string& operand) {
    double value = kUnchanged;
    if (GetParameter(t.sheet, t.fields, "#proof#1 " + operand, 1, value)) {
        return value;
    }
    EXPECT_EQ(value, kUnchanged) << operand;
    return std::nullopt;
}

TEST(DerivedQuantities, ValuesAndUnreadableInputs) {
    const struct {
        const char* operand;
        std::vector<std::pair<const char*, const char*>> entries;
        std::optional<double> expected;
        double tolerance;
    } cases[] = {
        {"@h1", {{"alfa", "90"}}, 0.0, 0.0},
        // The constant 3.14159265359 is not exact pi.
        {"@h1", {{"alfa", "45"}, {"d", "10"}}, 10.000000000001, 2e-13},
        {"@H1", {{"alfa", "45"}, {"d", "10"}}, 10.000000000001, 2e-13},
        {"@h2", {{"beta", "45"}, {"d", "2"}, {"alfa", "0"}}, 2.0000000000002, 1e-13},
        {"@h2", {{"beta", "90"}}, 0.0, 0.0},
        {"@l2max",
         {{"l1", "100"}, {"d1", "50"}, {"d2", "40"}, {"alfa", "60"}},
         91.3397459621556,
         1e-9},
        {"@L2MAX",
         {{"l1", "100"}, {"d1", "50"}, {"d2", "40"}, {"alfa", "60"}},
         91.3397459621556,
         1e-9},
        {"@l2max", {{"alfa", "0"}}, std::nullopt, 0.0},
        {"@p", {{"alfa", "90"}, {"d1", "3"}, {"d2", "8"}, {"l2", "5"}}, 3.0, 0.0},
        {"@p", {{"alfa", "90"}, {"d1", "3"}, {"d2", "8"}, {"l2", "4"}}, 3.0, 0.0},
        {"@p", {{"alfa", "90"}, {"d1", "3"}, {"d2", "8"}, {"l2", "3.999"}}, 0.0, 0.0},
        {"@p", {{"alfa", "60"}, {"d2", "40"}, {"l2", "80"}}, 98.5640646055102, 1e-9},
        {"-@p", {{"alfa", "60"}, {"d2", "40"}, {"l2", "80"}}, -98.5640646055102, 1e-9},
        {"@p", {{"alfa", "0"}}, std::nullopt, 0.0},
        {"@p", {{"l2", "1e999"}}, std::nullopt, 0.0},
        // Computed before the right-angle test, so this fails although the
        // right angle would give d1.
        {"@p", {{"alfa", "90"}, {"d2", "1e308"}, {"l2", "-1.5e308"}}, std::nullopt, 0.0},
        // d * sin / cos is computed before it is replaced by 0.
        {"@h1", {{"alfa", "90"}, {"d", "1e300"}}, std::nullopt, 0.0},
        // The tolerance test itself leaves the range.
        {"@p", {{"alfa", "1e305"}}, std::nullopt, 0.0},
    };
    for (const auto& c : cases) {
        const TestSheet t = Bore(c.entries);
        const std::optional<double> value = Quantity(t, c.operand);
        std::string entries;
        for (const auto& [key, text] : c.entries) {
            entries += std::string(" ") + key + "=" + text;
        }
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.operand << entries;
        if (value) {
            EXPECT_NEAR(*value, *c.expected, c.tolerance) << c.operand << entries;
        }
    }
}

TEST(DerivedQuantities, ReadEveryInputBeforeTesting) {
    const struct {
        const char* operand;
        std::vector<std::string> read;
    } cases[] = {
        {"@p", {"d2", "d1", "l2"}},
        {"@l2max", {"l1", "d1", "d2"}},
        {"@h1", {"d"}},
        {"@h2", {"d"}},
    };
    for (const auto& c : cases) {
        TestSheet t;
        t.Add("l1", "mm", "1").Add("d1", "mm", "1").Add("d2", "mm", "1").Add("l2", "mm", "1");
        t.Add("d", "mm", "1");
        EXPECT_FALSE(Quantity(t, c.operand).has_value()) << c.operand; // no alfa, no beta
        EXPECT_EQ(t.KeysRead(), c.read) << c.operand;
    }
}

TEST(DerivedQuantities, FailureMakesTheOperandUnreadableNotTheCheck) {
    TestSheet t = Bore({{"alfa", "0"}});
    t.AddProof("#proof#1 @p").AddProof("#proof#2 @l2max 0");
    t.Set("alfa", "0");
    EXPECT_TRUE(Calculate(t.sheet, t.fields, MessageTable{}).Passes());
    t.Set("alfa", "59");
    EXPECT_EQ(Calculate(t.sheet, t.fields, MessageTable{}).verdict, ProofVerdict::Violated);
}

} // namespace
} // namespace partcalc
