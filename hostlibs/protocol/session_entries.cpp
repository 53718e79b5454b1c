#include "session_entries.hpp"

#include "session_layout.hpp"

namespace vokcomm {

using partcalc::IniDocument;

std::optional<std::string> ReadGlobal(const IniDocument& file, std::string_view key) {
    if (auto text = file.Get(kGlobalDataSection, EncodeKey(key))) {
        return DecodeText(*text);
    }
    return std::nullopt;
}

std::optional<ParamText> ReadParam(const IniDocument& file, std::string_view key) {
    if (auto text = file.Get(kDataParamsSection, EncodeKey(key))) {
        return DecodeParam(*text);
    }
    return std::nullopt;
}

std::vector<StoredParam> ReadParams(const IniDocument& file) {
    std::vector<StoredParam> params;
    for (const auto& [key, text] : file.Entries(kDataParamsSection)) {
        params.push_back(StoredParam{DecodeText(key), DecodeParam(text)});
    }
    return params;
}

std::optional<std::string> ReadDataFile(const IniDocument& file) {
    if (auto text = file.Get(kProtocolSection, kDataFileKey)) {
        return DecodeText(*text);
    }
    return std::nullopt;
}

std::optional<std::int32_t> ReadReturnCode(const IniDocument& file) {
    if (auto text = file.Get(kProtocolSection, kReturnCodeKey)) {
        return DecodeReturnCode(*text);
    }
    return std::nullopt;
}

void WriteGlobal(IniDocument& file, std::string_view key, std::string_view value) {
    file.Set(kGlobalDataSection, EncodeKey(key), EncodeValue(value),
             IniDocument::KeySpelling::Given);
}

void WriteParam(IniDocument& file, std::string_view key, const ParamText& text) {
    file.Set(kDataParamsSection, EncodeKey(key), EncodeParam(text.value, text.unit),
             IniDocument::KeySpelling::Given);
}

void WriteDataFile(IniDocument& file, std::string_view name) {
    file.Set(kProtocolSection, kDataFileKey, EncodeValue(name));
}

void WriteReturnCode(IniDocument& file, std::int32_t code) {
    file.Set(kProtocolSection, kReturnCodeKey, EncodeReturnCode(code));
}

} // namespace vokcomm
