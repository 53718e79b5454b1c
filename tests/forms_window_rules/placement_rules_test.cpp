/*
 * Tests the placement rules for windows, which work in twips. A TwipArea is aggregate-initialised
 * as Left, Top, Width, Height. RoundToInt16 rounds halves to even and refuses values outside
 * int16. TwipScale converts between twips and pixels with a separate logical DPI per axis.
 * IsOffScreen and IsOffEveryScreen judge a placement against one screen or a desktop of several.
 * CenteredOrigin and FitInside compute a visible position within a screen, and ReadsAsTrue judges
 * a setting text.
 */
#include "forms/window_rules/placement_rules.h"
#include "forms/window_rules/twips.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace partcalc {
namespace {

// 32767.5 rounds to the even 32768, which is out of range, so it gives no value. -32768.5 rounds
// to the even -32768, which still fits. -32768.6 rounds to -32769, which does not fit, and 1e300
// is also refused.
TEST(RoundToInt16, HalvesGoToTheEvenNeighbourAndTheRangeIsChecked) {
    struct Case {
        double value;
        std::optional<std::int16_t> expected;
    };
    for (const Case& c : std::vector<Case>{{2.5, 2},
                                           {3.5, 4},
                                           {-2.5, -2},
                                           {2.4, 2},
                                           {2.6, 3},
                                           {32767.4, 32767},
                                           {32766.5, 32766},
                                           {32767.5, std::nullopt},
                                           {40000, std::nullopt},
                                           {-32768.5, -32768},
                                           {-32768.6, std::nullopt},
                                           {1e300, std::nullopt}}) {
        EXPECT_EQ(RoundToInt16(c.value), c.expected) << c.value;
    }
}

// At 1440 twips per inch, 96 DPI on X is 15 twips per pixel and 120 DPI on Y is 12 twips per
// pixel. 1507 / 15 = 100.47 rounds to 100, and 1508 / 15 = 100.53 rounds to 101. Results beyond
// int16 give no value.
TEST(TwipScale, ConvertsWithTheLogicalDpiAndRefusesWhatNoWidgetTakes) {
    const TwipScale scale{96, 120};
    EXPECT_EQ(scale.XToTwips(100), 1500);
    EXPECT_EQ(scale.YToTwips(100), 1200);
    EXPECT_EQ(scale.XToPixels(1507), 100);
    EXPECT_EQ(scale.XToPixels(1508), 101);
    EXPECT_EQ(scale.YToPixels(-1200), -100);
    EXPECT_EQ(scale.XToPixels(1e12), std::nullopt);
    EXPECT_EQ(scale.XToPixels(-1e12), std::nullopt);
}

// A place is off the screen when its top is above the screen's top, even by 30 twips. It is also
// off when its top is below the lower edge (9000 is still on, 9001 is off). It is off when its
// left is beyond the right edge. Finally, it is off when its right end lies left of the screen:
// -6001 + 6000 = -1 is off, but -500 + 6000 is partly visible.
TEST(IsOffScreen, FollowsTheFourEdges) {
    const TwipArea screen{0, 0, 12000, 9000};
    struct Case {
        TwipArea place;
        bool off;
    };
    for (const Case& c : std::vector<Case>{
             {{1000, 1000, 3000, 2000}, false},
             {{1000, -30, 3000, 2000}, true},    // top above the screen
             {{1000, 9000, 3000, 2000}, false},  // top on the lower edge
             {{1000, 9001, 3000, 2000}, true},   // top below the screen
             {{12000, 1000, 3000, 2000}, false}, // left on the right edge
             {{12001, 1000, 3000, 2000}, true},  // left beyond the screen
             {{-500, 1000, 6000, 2000}, false},  // partly off to the left
             {{-6001, 1000, 6000, 2000}, true},  // wholly off to the left
         }) {
        EXPECT_EQ(IsOffScreen(c.place, screen), c.off)
            << c.place.Left << "," << c.place.Top << " " << c.place.Width;
    }
}

TEST(IsOffScreen, APlaceOnASecondScreenIsOnTheDesktop) {
    // The second screen spans x 12000 to 24000 and y -3000 to 6000. So 15000,-2000 lies on it,
    // while 25000 lies beyond every screen. A desktop with no screens counts every place as off.
    const std::vector<TwipArea> screens{{0, 0, 12000, 9000}, {12000, -3000, 12000, 9000}};
    EXPECT_FALSE(IsOffEveryScreen({15000, -2000, 3000, 2000}, screens));
    EXPECT_TRUE(IsOffEveryScreen({25000, 1000, 3000, 2000}, screens));
    EXPECT_TRUE(IsOffEveryScreen({1000, 1000, 3000, 2000}, {}));
}

// The left is (12000 - 4515) / 2 = 3742.5, and the half is dropped to give 3742. A window wider or
// taller than the screen starts at the screen's edge rather than at a negative offset.
TEST(CenteredOrigin, DropsTheRemainderAndKeepsALargeWindowOnTheScreen) {
    const TwipArea screen{0, 0, 12000, 9000};
    EXPECT_EQ(CenteredOrigin(screen, 4515, 3000).Left, 3742);
    EXPECT_EQ(CenteredOrigin(screen, 4515, 3000).Top, 3000);
    EXPECT_EQ(CenteredOrigin(screen, 14000, 3000).Left, 0);
    EXPECT_EQ(CenteredOrigin(screen, 4500, 9600).Top, 0);
    // The result is relative to the desktop. Left is 12000 + (12000 - 4500) / 2 = 15750 and top is
    // -3000 + (9000 - 3000) / 2 = 0.
    const TwipPoint onSecond = CenteredOrigin({12000, -3000, 12000, 9000}, 4500, 3000);
    EXPECT_EQ(onSecond.Left, 15750);
    EXPECT_EQ(onSecond.Top, 0);
}

// The screen's right edge is 13000 and its lower edge is 9500. A place ending at 14000 moves left
// to 10000, and one ending at 10000 moves up to 7500. Sizes shrink only when larger than the
// screen. The 15000-wide place becomes 12000 wide at left 1000, keeping its top and height.
TEST(FitInside, KeepsAllFourEdgesOnTheScreenAndShrinksOnlyWhatIsTooLarge) {
    // A screen that does not start at the desktop's origin, as a second one.
    const TwipArea screen{1000, 500, 12000, 9000};
    struct Case {
        const char* what;
        TwipArea place;
        TwipArea fitted;
    };
    for (const Case& c : std::vector<Case>{
             {"inside", {2000, 1000, 3000, 2000}, {2000, 1000, 3000, 2000}},
             {"right edge beyond", {11000, 1000, 3000, 2000}, {10000, 1000, 3000, 2000}},
             {"lower edge beyond", {2000, 8000, 3000, 2000}, {2000, 7500, 3000, 2000}},
             {"left of the screen", {-500, 1000, 3000, 2000}, {1000, 1000, 3000, 2000}},
             {"above the screen", {2000, 0, 3000, 2000}, {2000, 500, 3000, 2000}},
             {"wider than the screen", {3000, 1000, 15000, 2000}, {1000, 1000, 12000, 2000}},
             {"taller and below", {2000, 4000, 3000, 12000}, {2000, 500, 3000, 9000}},
             {"exactly the screen", {1000, 500, 12000, 9000}, {1000, 500, 12000, 9000}},
         }) {
        const TwipArea fitted = FitInside(c.place, screen);
        EXPECT_EQ(fitted.Left, c.fitted.Left) << c.what;
        EXPECT_EQ(fitted.Top, c.fitted.Top) << c.what;
        EXPECT_EQ(fitted.Width, c.fitted.Width) << c.what;
        EXPECT_EQ(fitted.Height, c.fitted.Height) << c.what;
    }
}

// Any non-zero number is true, including the fraction 0.5, and "0.0" is false. The word "true"
// matches in any letter case with surrounding blanks. Anything else, including "yes" and empty
// text, is false rather than undecided, unlike FlagOfText.
TEST(ReadsAsTrue, ANonZeroNumberOrTheWordTrue) {
    struct Case {
        const char* text;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{"1", true},
                                           {"-1", true},
                                           {"0.5", true},
                                           {"true", true},
                                           {" TRUE ", true},
                                           {"0", false},
                                           {"0.0", false},
                                           {"false", false},
                                           {"yes", false},
                                           {"", false}}) {
        EXPECT_EQ(ReadsAsTrue(c.text), c.expected) << c.text;
    }
}

} // namespace
} // namespace partcalc
