#include "data_file.hpp"

#include "text_rules.hpp"

#include <algorithm>

namespace vokcbf {

bool LocalText::add(std::string tag, std::string text) {
    if (find(tag) != nullptr) {
        return false;
    }
    texts_.emplace_back(std::move(tag), std::move(text));
    return true;
}

const std::string* LocalText::find(std::string_view tag) const {
    const auto it = std::find_if(texts_.begin(), texts_.end(),
                                 [&](const auto& t) { return equalsIgnoringCase(t.first, tag); });
    return it == texts_.end() ? nullptr : &it->second;
}

const std::string& LocalText::select(std::string_view language,
                                     std::string_view defaultLanguage) const {
    static const std::string none;
    for (const std::string_view tag : {language, defaultLanguage, std::string_view{}}) {
        if (const auto* text = find(tag)) {
            return *text;
        }
    }
    // No text in the asked or the default language: any text beats none.
    return texts_.empty() ? none : texts_.front().second;
}

int Table::columnIndex(std::string_view column) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (equalsIgnoringCase(columns[i], column)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool DataFile::isYes(std::string_view text) const {
    text = trim(text);
    return text == "1" || std::any_of(yes.begin(), yes.end(), [&](const std::string& y) {
               return equalsIgnoringCase(y, text);
           });
}

} // namespace vokcbf
