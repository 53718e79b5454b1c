#include "util/text_utils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace partcalc {

namespace {
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

namespace {
// Where the text ends when trailing blanks are dropped. Library buffers are
// mostly blanks after a short text, so they are skipped a word at a time.
std::size_t EndWithoutBlanks(std::string_view text) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    std::size_t end = text.size();
    for (std::uint64_t word = 0; end >= sizeof word; end -= sizeof word) {
        std::memcpy(&word, text.data() + end - sizeof word, sizeof word);
        if (word != kBlanks) {
            break;
        }
    }
    while (end > 0 && text[end - 1] == ' ') {
        --end;
    }
    return end;
}
} // namespace

void TrimApiString(std::string& text) {
    // In place: the wrappers reuse their buffers, so no allocation here.
    const std::size_t end = EndWithoutBlanks(text);
    if (end == 0) {
        text.clear();
        return;
    }
    text.resize(end);
    if (const auto first = text.find_first_not_of(' '); first > 0) {
        text.erase(0, first);
    }
    if (!text.empty() && text.back() == '\0') {
        if (text.size() < 2) {
            text.clear();
        } else {
            text.pop_back();
        }
    }
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), AsciiUpper);
    return result;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), AsciiLower);
    return result;
}

std::string UpperTrim(std::string_view text) {
    return Trim(UpperCase(text));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

std::size_t HashIgnoreCase(std::string_view text) {
    // Bit 0x20 is all that tells the cases of an ASCII letter apart, so it is
    // left out of every byte, and eight bytes are mixed at a time.
    constexpr std::uint64_t kCaseBits = 0x2020202020202020ULL;
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = text.size();
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ (word & ~kCaseBits)) * kMultiplier;
        hash ^= hash >> 32;
    };
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        mix(word);
    }
    std::uint64_t rest = 0;
    if (at < text.size()) {
        std::memcpy(&rest, text.data() + at, text.size() - at);
    }
    mix(rest);
    return static_cast<std::size_t>(hash);
}

std::size_t FindIgnoreCase(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.size() > text.size()) {
        return std::string_view::npos;
    }
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (EqualsIgnoreCase(text.substr(i, needle.size()), needle)) {
            return i;
        }
    }
    return std::string_view::npos;
}

bool SplitNonEmpty(std::string& text, std::string_view separator,
                   std::vector<std::string>& pieces) {
    text = Trim(text);
    const std::string sep = Trim(separator);
    if (text.empty() || sep.empty()) {
        return false;
    }
    if (!text.ends_with(sep)) {
        text += sep;
    }
    std::vector<std::string> found;
    std::size_t start = 0;
    for (auto pos = text.find(sep, start); pos != std::string::npos; pos = text.find(sep, start)) {
        std::string piece = Trim(std::string_view(text).substr(start, pos - start));
        if (!piece.empty()) {
            found.push_back(std::move(piece));
        }
        start = pos + sep.size();
    }
    if (found.empty()) {
        return false;
    }
    pieces = std::move(found);
    return true;
}

std::size_t Utf8Offset(std::string_view text, std::size_t characters) {
    std::size_t offset = 0;
    for (; offset < text.size() && characters > 0; --characters) {
        ++offset;
        // Continuation bytes belong to the character before them.
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
            ++offset;
        }
    }
    return offset;
}

} // namespace partcalc
