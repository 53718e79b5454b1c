#include "check_fixture.h"
#include "checks/angles.h"
#include "checks/checked_arithmetic.h"
#include "checks/operands.h"
#include "checks/pieces.h"
#include "checks/sheet_checks.h"
#include "session/messages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace partcalc {
namespace {

using testing::TestSheet;

TEST(Pieces, AgreeWithGetPiece) {
    const std::vector<std::string> texts = {
        "",
        "#proof#2 $a $b",
        "  #proof#2    $a   $b  ",
        "12;equal $a b c;;half $a $b 2 c",
        " ; a ; b ;c ",
        "a;b",
        "one",
        "   ",
        "x\t y",
    };
    for (const std::string& text : texts) {
        for (const char separator : {' ', ';'}) {
            for (int index = -1; index <= 8; ++index) {
                EXPECT_EQ(PieceAt(text, index, separator),
                          GetPiece(text, index, std::string(1, separator)))
                    << '"' << text << "\" " << index << " '" << separator << "'";
            }
        }
    }
}

TEST(Pieces, ReaderWalksThePiecesInOrder) {
    PieceReader reader("12; equal 7 A ;;half", ';');
    EXPECT_EQ(reader.Next(), "12");
    EXPECT_EQ(reader.Next(), "equal 7 A");
    EXPECT_EQ(reader.Next(), "");
    EXPECT_EQ(reader.Next(), "half");
    EXPECT_EQ(reader.Next(), "");
    EXPECT_TRUE(reader.UsedUp());
}

TEST(CheckedArithmetic, RoundsToInt32HalvesToEven) {
    const struct {
        double x;
        std::int32_t expected;
    } cases[] = {
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-1.5, -2},
        {-2.5, -2},
        {0.49999, 0},
        {0.6, 1},
        {-0.6, -1},
        {2147483647.4, 2147483647},
        {-2147483648.5, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checked::ToInt32(c.x), c.expected) << c.x;
    }
}

TEST(CheckedArithmetic, FailuresAreExplicit) {
    const struct {
        const char* what;
        double (*operation)();
    } cases[] = {
        {"division by zero", [] { return checked::Div(1.0, 0.0); }},
        {"zero by zero", [] { return checked::Div(0.0, 0.0); }},
        {"overflowing quotient", [] { return checked::Div(1e300, 1e-300); }},
        {"overflowing product", [] { return checked::Mul(1e200, 1e200); }},
        {"overflowing sum", [] { return checked::Add(1e308, 1e308); }},
        {"overflowing difference", [] { return checked::Sub(-1e308, 1e308); }},
        {"32-bit conversion above", [] { return double(checked::ToInt32(2147483647.5)); }},
        {"32-bit conversion below", [] { return double(checked::ToInt32(-2147483648.6)); }},
        {"32-bit conversion far out", [] { return double(checked::ToInt32(3e9)); }},
        {"tolerance quotient", [] { return double(checked::NearlyEqual(1e300, 0, 1e-10)); }},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(c.operation(), ArithmeticFailure) << c.what;
    }
    // Underflow is no failure: the result is simply 0.
    EXPECT_EQ(checked::Mul(1e-200, 1e-200), 0.0);
}

TEST(Angles, UseTheModulesValueOfPi) {
    // 30 degrees with 3.14159265359, not with the exact pi (0.52359877559829887).
    EXPECT_DOUBLE_EQ(DegToRad(30), 0.52359877559833333);
    EXPECT_NEAR(RadToDeg(1.570796326795), 90.0, 1e-12);
    EXPECT_THROW(DegToRad(1e308), ArithmeticFailure);
}

// Rows: a (mm), alfa (DEG), big (mm, beyond range), nofield (no field), b (mm).
class OperandTest : public ::testing::Test {
protected:
    OperandTest() {
        t.Add("a", "mm", "2.5")
            .Add("alfa", "DEG", "30")
            .Add("big", "mm", "1e999")
            .Add("nofield", "mm", std::nullopt)
            .Add("b", "mm", "1.234,5")
            .Add("hugeangle", "deg", "1e308");
    }
    TestSheet t;
};

TEST_F(OperandTest, ReadsOperandsByTheGrammar) {
    constexpr double kUnchanged = 42.0;
    const struct {
        const char* operand;
        bool readable;
        double value;
    } cases[] = {
        {"5", true, 5.0},
        {"--5", true, 5.0},
        {"+-5", true, -5.0},
        {"+5", true, 5.0},
        {"1,5", true, 1.5},
        {"abc", true, 0.0},
        {"$a", true, 2.5},
        {"$A", true, 2.5},
        {"+$a", true, 2.5},
        {"-$a", true, -2.5},
        {"$b", true, 1.234}, // the point comes first, the comma ends the number
        {"-$alfa", true, -0.52359877559833333},
        {"$ALFA", true, 0.52359877559833333},
        // A number text beyond range keeps the caller's number, and is readable.
        {"1e999", true, kUnchanged},
        {"-1e999", true, -kUnchanged},
        // A deg entry whose conversion overflows is used as entered.
        {"$hugeangle", true, 1e308},
        {"$", false, kUnchanged},
        {"$zz", false, kUnchanged},
        {"$big", false, kUnchanged},
        {"$nofield", false, kUnchanged},
        {"@x", false, kUnchanged},
        // An unknown name leaves the number alone even after a sign...
        {"-@x", false, kUnchanged},
        // ...while any other unreadable operand is still negated.
        {"-$zz", false, -kUnchanged},
        {"-", false, -kUnchanged},
        {"+", false, kUnchanged},
    };
    for (const auto& c : cases) {
        double value = kUnchanged;
        const std::string test = std::string("#proof#1 ") + c.operand;
        EXPECT_EQ(GetParameter(t.sheet, t.fields, test, 1, value), c.readable) << c.operand;
        EXPECT_DOUBLE_EQ(value, c.value) << c.operand;
    }
}

TEST_F(OperandTest, CountsOperandsFromOneAcrossRunsOfBlanks) {
    const std::string test = "  #proof#3   7    -8  $a ";
    double value = 0.0;
    ASSERT_TRUE(GetParameter(t.sheet, t.fields, test, 1, value));
    EXPECT_EQ(value, 7.0);
    ASSERT_TRUE(GetParameter(t.sheet, t.fields, test, 2, value));
    EXPECT_EQ(value, -8.0);
    ASSERT_TRUE(GetParameter(t.sheet, t.fields, test, 3, value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(GetParameter(t.sheet, t.fields, test, 4, value));
    EXPECT_FALSE(GetParameter(t.sheet, t.fields, test, 100, value));
}

TEST_F(OperandTest, ReadsTheFieldNotTheRememberedValue) {
    t.sheet.Parameters.Find("a")->LastSetValue = "99";
    double value = 0.0;
    ASSERT_TRUE(ReadParameterValue(t.sheet, t.fields, "a", value));
    EXPECT_EQ(value, 2.5);
    t.Set("a", "7,25");
    ASSERT_TRUE(ReadParameterValue(t.sheet, t.fields, "a", value));
    EXPECT_EQ(value, 7.25);
}

TEST_F(OperandTest, SetValueTurnsRadiansIntoDegreesForDegParameters) {
    EXPECT_NEAR(SetValue(t.sheet, "alfa", 1.570796326795), 90.0, 1e-12);
    EXPECT_NEAR(SetValue(t.sheet, "ALFA", 1.570796326795), 90.0, 1e-12);
    EXPECT_EQ(SetValue(t.sheet, "a", 1.570796326795), 1.570796326795);
    // No such parameter: converted all the same.
    EXPECT_NEAR(SetValue(t.sheet, "zz", 1.570796326795), 90.0, 1e-12);
    // A conversion beyond range leaves the number as it was.
    EXPECT_EQ(SetValue(t.sheet, "alfa", 1e308), 1e308);
}

} // namespace
} // namespace partcalc
