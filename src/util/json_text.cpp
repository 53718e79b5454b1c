/*
 * Writes text as a quoted JSON string. Quotes, backslashes and control bytes are escaped,
 * well-formed multi-byte UTF-8 sequences are copied whole, and every other byte from 0x80 up is
 * re-encoded as the two-byte UTF-8 form of its Latin-1 code point.
 */
#include "util/json_text.h"

#include <cstddef>
#include <cstdio>

namespace partcalc {

namespace {

// The length of the UTF-8 sequence that starts at `i`, or 0 when it is none.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // Leads 0xC0, 0xC1 and those above 0xF4 are refused, as is a lone continuation byte, so all of
    // them fall to the Latin-1 branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

} // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t length = Utf8Length(text, i); length > 0) {
            out.append(text.substr(i, length));
            // One less than the length, because the loop's own increment steps past the last byte.
            i += length - 1;
        } else {
            // A Latin-1 byte: its code point in UTF-8.
            out += static_cast<char>(0xC0 | (c >> 6));
            // With the line above, 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out += '"';
}

} // namespace partcalc
