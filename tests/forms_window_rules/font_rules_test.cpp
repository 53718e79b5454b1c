/*
 * Tests the text rules for window fonts. ClampFontSize limits a size text to the range 6 to 12.
 * IsDefaultFont recognises only the exact default texts. ScaleFactor gives the size over 8.25
 * times a Resizing factor, and ScaleArea and ScaleTwips apply that factor to twip positions.
 * FlagOfText and PointSizeOfText parse flag and size texts. Most tests run a table of cases and
 * stream the input, so a failure names the case.
 */
#include "forms/window_rules/font_rules.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace partcalc {
namespace {

// Text inside the range comes back unchanged, even "9,5" with a decimal comma. Text above 12, such
// as "12.5", becomes "12", and text below 6 becomes "6". Non-numbers and empty text also give "6".
// An overflowing exponent is clamped by its sign: "1e999" gives "12" and "-1e999" gives "6".
TEST(ClampFontSize, KeepsSizesFrom6To12) {
    struct Case {
        const char* size;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{"8", "8"},
                                           {"12", "12"},
                                           {"12.5", "12"},
                                           {"20", "12"},
                                           {"6", "6"},
                                           {"4", "6"},
                                           {"abc", "6"},
                                           {"", "6"},
                                           {"9,5", "9,5"},
                                           {"1e999", "12"},
                                           {"-1e999", "6"}}) {
        EXPECT_EQ(ClampFontSize(c.size), c.expected) << c.size;
    }
}

// A font value built from empty braces counts as the default. The comparison is exact text: "8.0"
// against "8", a change of letter case in a flag or in the face name, or another face each make
// the font non-default.
TEST(IsDefaultFont, OnlyTheExactDefaultTexts) {
    EXPECT_TRUE(IsDefaultFont({}));
    EXPECT_FALSE(IsDefaultFont({"MS Sans Serif", "8.0", "False", "False"}));
    EXPECT_FALSE(IsDefaultFont({"MS Sans Serif", "8", "false", "False"}));
    EXPECT_FALSE(IsDefaultFont({"MS Sans Serif", "8", "False", "FALSE"}));
    EXPECT_FALSE(IsDefaultFont({"Ms Sans Serif", "8", "False", "False"}));
    EXPECT_FALSE(IsDefaultFont({"Arial", "8", "False", "False"}));
}

// The factor is resizing * size / 8.25. For example, size "12" with Resizing "2" gives 24 / 8.25,
// about 2.909. Resizing may use a decimal point or a comma.
TEST(ScaleFactor, SizeOverTheDesignSizeTimesResizing) {
    struct Case {
        const char* size;
        const char* resizing;
        double expected;
    };
    for (const Case& c : std::vector<Case>{{"8", "1", 8 / 8.25},
                                           {"10", "1", 10 / 8.25},
                                           {"8", "1,5", 1.5 * 8 / 8.25},
                                           {"8", "1.5", 1.5 * 8 / 8.25},
                                           {"12", "2", 2 * 12 / 8.25},
                                           // A Resizing that is no positive number is ignored.
                                           {"10", "abc", 10 / 8.25},
                                           {"10", "0", 10 / 8.25},
                                           {"10", "-2", 10 / 8.25},
                                           {"10", "1e999", 10 / 8.25}}) {
        // EXPECT_DOUBLE_EQ allows a few units of rounding difference, so the code may multiply and
        // divide in another order than the table.
        EXPECT_DOUBLE_EQ(ScaleFactor(c.size, c.resizing), c.expected)
            << c.size << " " << c.resizing;
    }
}

// The factor 10 / 8.25 is about 1.2121. Width 1470 times this factor is 1781.8, which rounds to
// 1782. With the keep-height flag set, Height stays 315 while the other fields still scale.
TEST(ScaleArea, RoundsHalfUpAndKeepsTheHeightWhenAsked) {
    const double factor = 10 / 8.25;
    const TwipArea combo{840, 240, 1470, 315};
    const TwipArea scaled = ScaleArea(combo, factor, false);
    EXPECT_EQ(scaled.Left, 1018);  // 1018.18
    EXPECT_EQ(scaled.Top, 291);    // 290.9
    EXPECT_EQ(scaled.Width, 1782); // 1781.8
    EXPECT_EQ(scaled.Height, 382); // 381.8
    EXPECT_EQ(ScaleArea(combo, factor, true).Height, 315);
    // Halves round toward positive infinity, not away from zero, so the negative case ends at -1
    // rather than -2.
    EXPECT_EQ(ScaleTwips(3, 0.5), 2);   // 1.5 goes up
    EXPECT_EQ(ScaleTwips(-3, 0.5), -1); // -1.5 goes up too
}

// Blanks around the text are ignored and the words match in any letter case. Any non-zero number
// counts as true, so "-1" reads as true. Unrecognised or empty text gives no value rather than
// false.
TEST(FlagOfText, TrueFalseOrANumber) {
    struct Case {
        const char* text;
        std::optional<bool> expected;
    };
    for (const Case& c : std::vector<Case>{{"True", true},
                                           {"FALSE", false},
                                           {" true ", true},
                                           {"1", true},
                                           {"-1", true},
                                           {"0", false},
                                           {"yes", std::nullopt},
                                           {"", std::nullopt}}) {
        EXPECT_EQ(FlagOfText(c.text), c.expected) << c.text;
    }
}

// Trailing characters after the number reject the whole text, and zero is refused as a size.
TEST(PointSizeOfText, APositiveNumberWithPointOrComma) {
    EXPECT_EQ(PointSizeOfText("10"), 10.0);
    EXPECT_EQ(PointSizeOfText("9,5"), 9.5);
    EXPECT_EQ(PointSizeOfText("9.5"), 9.5);
    EXPECT_EQ(PointSizeOfText("6.5abc"), std::nullopt);
    EXPECT_EQ(PointSizeOfText("0"), std::nullopt);
}

} // namespace
} // namespace partcalc
