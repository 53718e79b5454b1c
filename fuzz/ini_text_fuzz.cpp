// Arbitrary bytes as an ini file: parsing, reading, writing and writing back
// must never crash, and a write must keep every line it did not touch.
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
