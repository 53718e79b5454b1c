// The protocol library's encoding of keys and values: any text, written into
// a session file and parsed back, must come back exactly, and decoding
// whatever someone wrote into the file must never fail.
#include "protocol_text.hpp"
#include "util/ini_document.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Texts cross the C boundary NUL-terminated: the input splits at NUL bytes
// into a key, a value and a unit without any NUL.
std::string_view NextPart(std::string_view& input) {
    const auto end = input.find('\0');
    const std::string_view part = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)vokcomm::DecodeText(input);
    (void)vokcomm::DecodeParam(input);
    (void)vokcomm::DecodeReturnCode(input);

    const std::string_view key = NextPart(input);
    const std::string_view value = NextPart(input);
    const std::string_view unit = NextPart(input);

    auto document = partcalc::IniDocument::Parse("[Acad]\nId=7\n");
    document.Set("GlobalData", vokcomm::EncodeKey(key), vokcomm::EncodeValue(value));
    document.Set("DataParams", vokcomm::EncodeKey(key), vokcomm::EncodeParam(value, unit));
    const auto reread = partcalc::IniDocument::Parse(document.Serialize());

    Require(reread.Get("Acad", "Id") == "7");
    const auto global = reread.Get("GlobalData", vokcomm::EncodeKey(key));
    Require(global && vokcomm::DecodeText(*global) == value);
    const auto param = reread.Get("DataParams", vokcomm::EncodeKey(key));
    Require(param && vokcomm::DecodeParam(*param) ==
                         vokcomm::ParamText{std::string(value), std::string(unit)});
    const auto entries = reread.Entries("DataParams");
    Require(entries.size() == 1 && vokcomm::DecodeText(entries.front().first) == key);
    return 0;
}
