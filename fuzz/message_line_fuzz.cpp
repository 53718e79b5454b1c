// Arbitrary text as a message file line and as a message reference.
#include "session/messages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    partcalc::MessageTable table;
    table.Store(0, "Title |1");
    table.Store(45, "Value |1 must be smaller than |2 |10");
    try {
        if (auto line = partcalc::ParseMessageLine(text)) {
            table.Store(line->number, line->text);
        }
    } catch (const partcalc::MessageFileError&) {
    }
    (void)partcalc::ComposeMessage(table, text, "default");
    (void)partcalc::GetPiece(text, 3, ";");
    return 0;
}
