#include "forms/model/entry_rules.h"

#include "util/text_utils.h"

namespace partcalc {

bool IsControlCharacter(char32_t key) {
    return key < U' ' || (key >= U'\x7f' && key <= U'\x9f');
}

KeyDecision FilterNumberKey(std::string_view text, int caret, int selectionLength, char32_t key) {
    // Control characters (Backspace, Delete, Enter, Escape, the clipboard
    // keys) type nothing, so they always pass.
    if (IsControlCharacter(key)) {
        return {key, false};
    }
    KeyDecision decision{key, false};
    if (key >= U'0' && key <= U'9') {
        // passes
    } else if (key == U'.' && text.find('.') == std::string_view::npos) {
        // passes
    } else if (key == U',' && text.find('.') == std::string_view::npos) {
        decision.key = U'.';
    } else if (key == U'-' && caret == 0) {
        // passes
    } else {
        decision.key = 0;
    }
    // Nothing can be typed in front of a leading minus sign.
    const long after = static_cast<long>(caret) + static_cast<long>(selectionLength);
    if (after >= 0 && static_cast<unsigned long>(after) < text.size() &&
        text[static_cast<std::size_t>(after)] == '-') {
        decision.key = 0;
    }
    decision.beep = decision.key == 0;
    return decision;
}

bool IsTextFormat(std::string_view format) {
    return format == "s" || format == "z" || format == "b";
}

int LookupItem(const std::vector<std::string>& list, std::string_view item) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (EqualsIgnoreCase(list[i], item)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string CompleteNumberText(std::string_view text) {
    if (text.empty()) {
        return "0";
    }
    if (text.front() == '.') {
        return "0" + std::string(text);
    }
    return std::string(text);
}

} // namespace partcalc
