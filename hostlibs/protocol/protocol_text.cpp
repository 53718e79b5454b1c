#include "protocol_text.hpp"

#include <charconv>

namespace vokcomm {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

void AppendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0x0F];
}

// Escapes what `mustEscape` picks and the bytes no ini line can carry.
template <typename Predicate> std::string Escape(std::string_view text, Predicate mustEscape) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsControl(c) || c == '%' || mustEscape(i, text[i])) {
            AppendEscaped(out, c);
        } else {
            out += text[i];
        }
    }
    return out;
}

// The ini layer trims blanks and strips one pair of quotes; a pair of our own
// keeps the edges of the text as they are.
std::string QuoteIfNeeded(std::string text) {
    if (!text.empty() && (IsBlank(text.front()) || IsQuote(text.front()) || IsBlank(text.back()) ||
                          IsQuote(text.back()))) {
        return '"' + text + '"';
    }
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

std::string EncodeKey(std::string_view key) {
    // Keys compare ignoring case; escapes touch no letters and use fixed-case
    // digits, so two keys that differ only in case still do after encoding.
    constexpr std::string_view kSpecial = "=[];#\"'";
    return Escape(key, [&](std::size_t i, char c) {
        return kSpecial.find(c) != std::string_view::npos ||
               (c == ' ' && (i == 0 || i + 1 == key.size()));
    });
}

std::string EncodeValue(std::string_view value) {
    return QuoteIfNeeded(Escape(value, [](std::size_t, char) { return false; }));
}

std::string DecodeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string EncodeParam(std::string_view value, std::string_view unit) {
    const auto escapeBar = [](std::size_t, char c) { return c == '|'; };
    return QuoteIfNeeded(Escape(value, escapeBar) + '|' + Escape(unit, escapeBar));
}

ParamText DecodeParam(std::string_view text) {
    const auto bar = text.find('|');
    if (bar == std::string_view::npos) {
        return {DecodeText(text), {}};
    }
    return {DecodeText(text.substr(0, bar)), DecodeText(text.substr(bar + 1))};
}

std::string EncodeReturnCode(std::int32_t code) {
    return std::to_string(code);
}

std::optional<std::int32_t> DecodeReturnCode(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    std::int32_t code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return code;
}

} // namespace vokcomm
