#include "util/json_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc {
namespace {

using namespace std::string_literals;

struct JsonCase {
    std::string text;
    std::string json;
};

TEST(AppendJsonString, EscapesAndAlwaysGivesUtf8) {
    const std::vector<JsonCase> cases = {
        {"", R"("")"},
        {R"(say "M8")", R"("say \"M8\"")"},
        {R"(C:\parts)", R"("C:\\parts")"},
        {"a\nb", R"("a\nb")"},
        {"\t\r\x01\x1f\x7f", R"("\u0009\u000d\u0001\u001f\u007f")"},
        {"x\0y"s, R"("x\u0000y")"},
        {"Stra\xC3\x9F"
         "e \xE2\x88\x85 \xF0\x9F\x94\xA9",
         "\"Stra\xC3\x9F"
         "e \xE2\x88\x85 \xF0\x9F\x94\xA9\""},
        {"Gr\xF6\xDF"
         "e",
         "\"Gr\xC3\xB6\xC3\x9F"
         "e\""},                                // Latin-1
        {"\xC3", "\"\xC3\x83\""},               // a sequence cut at the end
        {"\xE2\x88x", "\"\xC3\xA2\xC2\x88x\""}, // a broken sequence
        {"\xC0\xAF", "\"\xC3\x80\xC2\xAF\""},   // an overlong form
    };
    for (const JsonCase& c : cases) {
        std::string out = "[";
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, "[" + c.json) << c.text;
    }
}

} // namespace
} // namespace partcalc
