// An extender definition run against a fixed sheet whose entry fields hold
// arbitrary texts. Input: the definition on the first line, then one entry
// per line.
#include "check_fixture.h"
#include "checks/extender_click.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto firstEnd = input.find('\n');
    const std::string_view definition = input.substr(0, firstEnd);
    std::string_view entries =
        firstEnd == std::string_view::npos ? std::string_view{} : input.substr(firstEnd + 1);

    partcalc::testing::TestSheet t;
    for (const char* key : {"a", "b", "d", "d1", "d2", "l1", "l2"}) {
        t.Add(key, "mm");
    }
    t.Add("alfa", "deg").Add("beta", "DEG").Add("nofield", "mm", std::nullopt);
    std::int16_t row = 1;
    while (!entries.empty() && row <= 9) {
        const auto end = entries.find('\n');
        t.fields.texts[row++] = std::string(entries.substr(0, end));
        entries = end == std::string_view::npos ? std::string_view{} : entries.substr(end + 1);
    }
    t.fields.separator = definition.size() % 2 == 0 ? '.' : ',';

    partcalc::testing::RecordingCursor cursor;
    cursor.pointer = 5;
    partcalc::RunExtender(t.sheet, definition, t.fields, cursor);
    // The pointer is back however the click ended, and nothing wrote a field
    // that the form does not have.
    if (cursor.pointer != 5 || t.fields.texts.size() != 9) {
        std::abort();
    }
    return 0;
}
