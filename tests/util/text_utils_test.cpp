#include "util/text_utils.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc {
namespace {

using namespace std::string_literals;

struct TrimApiCase {
    std::string input;
    std::string expected;
};

TEST(TrimApiString, CleansLibraryBuffers) {
    const std::vector<TrimApiCase> cases = {
        {"abc\0"s + std::string(40, ' '), "abc"},
        {"\0"s, ""},
        {"a\0b"s, "a\0b"s},
        {"  x  ", "x"},
        {"\tx\t", "\tx\t"},
        {"ab\0\0"s, "ab\0"s}, // only one NUL goes
        {std::string(50, ' '), ""},
        {"cm\0"s, "cm"},
        {std::string(50, 'x'), std::string(50, 'x')},
    };
    for (const auto& c : cases) {
        std::string text = c.input;
        TrimApiString(text);
        EXPECT_EQ(text, c.expected) << "input size " << c.input.size();
    }
}

TEST(UpperTrim, UpperCasesAsciiAndTrimsBlanksOnly) {
    EXPECT_EQ(UpperTrim("  /c_base abc "), "/C_BASE ABC");
    EXPECT_EQ(UpperTrim("\tx "), "\tX");
    EXPECT_EQ(UpperTrim("straße"), "STRAßE");
}

struct SplitCase {
    std::string text;
    std::string separator;
    bool found;
    std::vector<std::string> pieces;
    std::string textAfter;
};

TEST(SplitNonEmpty, KeepsNonEmptyTrimmedPieces) {
    const std::vector<SplitCase> cases = {
        {" A | B |", "|", true, {"A", "B"}, "A | B |"},
        {"A||B", "|", true, {"A", "B"}, "A||B|"},
        {"   ", "|", false, {"untouched"}, ""},
        {"DIR|BEND", "|", true, {"DIR", "BEND"}, "DIR|BEND|"},
        {"bend|", "|", true, {"bend"}, "bend|"},
        {"|", "|", false, {"untouched"}, "|"},
        {"a b", " ", false, {"untouched"}, "a b"},
        {"a b", "", false, {"untouched"}, "a b"},
        {"one", ";", true, {"one"}, "one;"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        std::vector<std::string> pieces = {"untouched"};
        EXPECT_EQ(SplitNonEmpty(text, c.separator, pieces), c.found) << c.text;
        EXPECT_EQ(pieces, c.pieces) << c.text;
        EXPECT_EQ(text, c.textAfter) << c.text;
    }
}

TEST(FindIgnoreCase, FindsFirstOccurrenceFromStart) {
    EXPECT_EQ(FindIgnoreCase("Value |1 and |1", "|1"), 6u);
    EXPECT_EQ(FindIgnoreCase("abcABC", "CA"), 2u);
    EXPECT_EQ(FindIgnoreCase("abc", "abcd"), std::string::npos);
    EXPECT_EQ(FindIgnoreCase("abcabc", "ABC", 1), 3u);
}

// The window counts a caret in characters; a multi-byte letter is one.
TEST(Utf8Offset, CountsCharactersNotBytes) {
    const std::string text = "M\xc3\xa4ss"; // "Mäss"
    EXPECT_EQ(Utf8Offset(text, 0), 0u);
    EXPECT_EQ(Utf8Offset(text, 1), 1u);
    EXPECT_EQ(Utf8Offset(text, 2), 3u);
    EXPECT_EQ(Utf8Offset(text, 4), 5u);
    EXPECT_EQ(Utf8Offset(text, 9), text.size());
}

} // namespace
} // namespace partcalc
