#include "forms/model/access_keys.h"

#include <cctype>
#include <optional>
#include <set>

namespace partcalc {
namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsKeyCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The position of the marking "&", if any.
std::optional<std::size_t> MarkOf(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (caption[i + 1] != '&') {
                return i;
            }
            ++i;
        }
    }
    return std::nullopt;
}

std::string Unmarked(const std::string& caption, std::optional<std::size_t> mark) {
    std::string plain = caption;
    if (mark) {
        plain.erase(*mark, 1);
    }
    return plain;
}

// The first character of the plain caption that may become a free key,
// word starts first.
std::optional<std::size_t> FreeKeyIn(const std::string& plain, const std::set<char>& taken) {
    const auto free = [&](std::size_t i) {
        return IsKeyCharacter(plain[i]) && !taken.contains(Lower(plain[i]));
    };
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const bool wordStart = i == 0 || !IsKeyCharacter(plain[i - 1]);
        if (wordStart && free(i)) {
            return i;
        }
    }
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (free(i)) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

std::string AccessKeyOf(const std::string& caption) {
    const auto mark = MarkOf(caption);
    if (!mark) {
        return {};
    }
    const char key = caption[*mark + 1];
    return std::string(1, static_cast<unsigned char>(key) < 0x80 ? Lower(key) : key);
}

std::vector<std::string> AssignAccessKeys(const std::vector<std::string>& captions) {
    std::vector<std::string> assigned;
    std::set<char> taken;
    for (const std::string& caption : captions) {
        const auto mark = MarkOf(caption);
        const std::string key = AccessKeyOf(caption);
        // A key beyond ASCII is the author's and is kept: no other caption
        // is given one.
        if (!mark || key.empty() || static_cast<unsigned char>(key[0]) >= 0x80 ||
            !taken.contains(key[0])) {
            if (!key.empty()) {
                taken.insert(key[0]);
            }
            assigned.push_back(caption);
            continue;
        }
        std::string plain = Unmarked(caption, mark);
        if (const auto at = FreeKeyIn(plain, taken)) {
            taken.insert(Lower(plain[*at]));
            plain.insert(*at, 1, '&');
        }
        assigned.push_back(std::move(plain));
    }
    return assigned;
}

} // namespace partcalc
