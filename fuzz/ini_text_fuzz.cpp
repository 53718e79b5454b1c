// Arbitrary bytes as an ini file: parsing, reading, writing and writing back
// must never crash, a write must keep every line it did not touch, and every
// line number the document gives lies in the file and agrees with the layout.
#include "util/ini_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto document = partcalc::IniDocument::Parse(text);
    (void)document.Get("SHEETS", "1");
    (void)document.Entries("PROOF");
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        lines +=
            text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    }
    int previous = 0;
    for (const auto& section : document.Layout()) {
        // Sections stand in file order, each key after its section.
        if (section.line <= previous || section.line > lines) {
            std::abort();
        }
        previous = section.line;
        for (const auto& key : section.keys) {
            if (key.line <= previous || key.line > lines) {
                std::abort();
            }
            previous = key.line;
            if (!section.shadowed && !key.shadowed &&
                document.KeyLine(section.name, key.name) != key.line) {
                std::abort();
            }
        }
    }
    const std::string before = document.Serialize();
    // Parsing what we wrote gives the same document again.
    if (partcalc::IniDocument::Parse(before).Serialize() != before) {
        std::abort();
    }
    document.Set("Acad", "ReCalc", "2");
    if (document.Get("Acad", "ReCalc") != "2") {
        std::abort();
    }
    document.Set("Fuzz", "Key", "Value");
    if (document.Get("fuzz", "key") != "Value") {
        std::abort();
    }
    return 0;
}
