#include "util/number_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc {
namespace {

struct ValueCase {
    std::string text;
    double expected;
};

TEST(LeadingNumberValue, ReadsTheNumberAtTheStart) {
    const std::vector<ValueCase> cases = {
        {"1.5", 1.5},    {"1,5", 1.0},     {"1 000", 1000.0},    {"abc", 0.0},
        {"", 0.0},       {"-2.5mm", -2.5}, {"+7", 7.0},          {".5", 0.5},
        {"5.", 5.0},     {"1.2.3", 1.2},   {"1e3", 1000.0},      {"1E-2", 0.01},
        {"2e", 2.0},     {"2e+", 2.0},     {" \t\n12 3", 123.0}, {"- 4", -4.0},
        {"-", 0.0},      {".", 0.0},       {"1e-400", 0.0},      {"0.000e999", 0.0},
        {"12abc", 12.0}, {"1 e 2", 100.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(LeadingNumberValue(c.text), c.expected) << c.text;
    }
}

TEST(LeadingNumberValue, OverflowIsAnErrorForTheCaller) {
    for (const std::string& text :
         std::vector<std::string>{"1e400", "-1e309", std::string(400, '9'), "1e99999999999"}) {
        EXPECT_THROW(LeadingNumberValue(text), NumberOutOfRange) << text;
    }
    EXPECT_NO_THROW(LeadingNumberValue("1.7976931348623157e308"));
}

TEST(NormalizeDecimalPoint, TreatsOnlyTheFirstComma) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12,", "12"}, {"3,75", "3.75"}, {"1,2,3", "1.2,3"}, {"1.5", "1.5"}, {"", ""}, {",", ""},
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        NormalizeDecimalPoint(text);
        EXPECT_EQ(text, out) << in;
    }
}

TEST(ValueOfText, NormalisesTheCallersText) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"1,5", 1.5},      {"1.5", 1.5}, {"12,", 12.0}, {"1,234,5", 1.234},
        {"1 000", 1000.0}, {"abc", 0.0}, {"", 0.0},
    };
    for (const auto& [in, value] : cases) {
        std::string text = in;
        EXPECT_DOUBLE_EQ(ValueOfText(text), value) << in;
    }
    std::string text = "3,75";
    ValueOfText(text);
    EXPECT_EQ(text, "3.75");
    std::string huge = "1e400";
    EXPECT_THROW(ValueOfText(huge), NumberOutOfRange);
}

struct FormatCase {
    std::string text;
    int decimals;
    std::string expected;
};

TEST(FormatValue, RoundsAndDropsTrailingZeros) {
    const std::vector<FormatCase> cases = {
        {"2", 3, "2"},
        {"2,50", 3, "2.5"},
        {"0.0004", 3, "0"},
        {"0.0005", 3, "0.001"},
        {"12.5", 0, "13"},
        {"-12.5", 0, "-13"},
        {"3.14159", 2, "3.14"},
        {"3.14159", 9, "3.14159"},
        {"0.12345678", 9, "0.123457"},
        {"0.12345678", -1, "0.123457"},
        {"2.675", 2, "2.68"},
        {"9.9996", 3, "10"},
        {"-0.0004", 3, "0"},
        {"123456789012", 3, "123456789012"},
        {"1e20", 3, "100000000000000000000"},
        {"abc", 3, "0"},
        {"1e400", 3, "0"},
        {"1,5", 5, "1.5"},
        {"0.5", 0, "1"},
        {"1.25", 1, "1.3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatValue(c.text, c.decimals), c.expected) << c.text << " / " << c.decimals;
    }
}

TEST(FormatValue, LeavesTheCallersTextAlone) {
    const std::string text = "2,50";
    FormatValue(text);
    EXPECT_EQ(text, "2,50");
}

TEST(FormatSignificant, KeepsAtMostTheGivenDigits) {
    const std::vector<std::tuple<double, int, std::string>> cases = {
        {0.1 + 0.2, 15, "0.3"},
        {1.0 / 3.0, 15, "0.333333333333333"},
        {2.5, 15, "2.5"},
        {-1234.5678, 6, "-1234.57"},
        {1e20, 15, "100000000000000000000"},
        {1.5e-7, 15, "0.00000015"},
        {0.0, 15, "0"},
        {123456.0, 2, "120000"},
    };
    for (const auto& [value, digits, expected] : cases) {
        EXPECT_EQ(FormatSignificant(value, digits), expected) << value;
    }
}

} // namespace
} // namespace partcalc
