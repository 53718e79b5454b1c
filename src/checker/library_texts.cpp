#include "checker/library_texts.h"

#include "util/text_utils.h"

#include <vokcbf.h>

namespace partcalc::checker {

namespace {

// Far beyond every buffer of the module.
constexpr std::size_t kWide = 4096;

template <typename Function, typename... Args>
std::string Text(const SharedLibrary& library, const char* name, Args... args) {
    auto* function = library.Symbol<Function>(name);
    if (function == nullptr) {
        return {};
    }
    std::string buffer(kWide, ' ');
    if (function(args..., buffer.data()) != CBF_OK) {
        return {};
    }
    buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
    return Trim(buffer);
}

} // namespace

std::string LibraryTexts::KeyVarName(std::int16_t h, std::int16_t keyPos) const {
    return Text<decltype(Cbf_GetKeyVarName)>(library_, "Cbf_GetKeyVarName", h, keyPos);
}

std::string LibraryTexts::VarName(std::int16_t h, std::int16_t varPos) const {
    return Text<decltype(Cbf_GetVarName)>(library_, "Cbf_GetVarName", h, varPos);
}

std::string LibraryTexts::Descript(std::int16_t h, std::int16_t varNo) const {
    return Text<decltype(Cbf_GetVarDescript)>(library_, "Cbf_GetVarDescript", h, varNo);
}

std::string LibraryTexts::Symbol(std::int16_t h, std::int16_t varNo) const {
    return Text<decltype(Cbf_GetVarSymbol)>(library_, "Cbf_GetVarSymbol", h, varNo);
}

std::string LibraryTexts::Unit(std::int16_t h, std::int16_t varNo) const {
    return Text<decltype(Cbf_GetVarUnit)>(library_, "Cbf_GetVarUnit", h, varNo);
}

std::string LibraryTexts::ListItem(std::int16_t h, std::int16_t varNo, std::int16_t item) const {
    return Text<decltype(Cbf_GetVarListItem)>(library_, "Cbf_GetVarListItem", h, varNo, item);
}

std::string LibraryTexts::Default(std::int16_t h, std::int16_t keyPos) const {
    auto* function = library_.Symbol<decltype(Cbf_GetDefaultValue)>("Cbf_GetDefaultValue");
    if (function == nullptr) {
        return {};
    }
    std::int32_t number = 0;
    std::string buffer(kWide, ' ');
    if (function(h, keyPos, &number, buffer.data()) != CBF_OK) {
        return {};
    }
    buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
    return Trim(buffer);
}

std::string LibraryTexts::Picture(std::int16_t h) const {
    return Text<decltype(Cbf_GetPicture)>(library_, "Cbf_GetPicture", h);
}

std::string LibraryTexts::Caption(std::int16_t h) const {
    return Text<decltype(Cbf_GetCaption)>(library_, "Cbf_GetCaption", h);
}

std::string LibraryTexts::LastError(std::int16_t h) const {
    return Text<decltype(Cbf_GetLastError)>(library_, "Cbf_GetLastError", h);
}

} // namespace partcalc::checker
