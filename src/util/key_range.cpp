/*
 * Reads and compares key ranges written in table cells. ParseKeyRange takes an optional lower
 * bound and then an upper bound, each a word followed by one number, and refuses leftover text.
 * Every test against a bound goes through Near, so a value within tolerance of the bound is
 * settled by the bound's included flag. Overlaps intersects two ranges by taking the tighter bound
 * on each side.
 */
#include "util/key_range.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace partcalc {

namespace {

bool Near(double a, double b) {
    // The tolerance scales with the larger magnitude but is never below 1e-9. For example, 16 and
    // 16.000000000001 differ by 1e-12, far under 1.6e-8.
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
}

// Takes `word` (ignoring case) and the blanks after it; a word must end at a
// blank, so "overt" is not "over".
bool TakeWord(std::string_view& text, std::string_view word) {
    if (text.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        // The word must be given in lower case; only ASCII letters of the text are folded.
        if (Lower(text[i]) != word[i]) {
            return false;
        }
    }
    if (text.size() > word.size() && !IsBlank(text[word.size()])) {
        return false;
    }
    text.remove_prefix(word.size());
    SkipBlanks(text);
    return true;
}

std::optional<double> TakeNumber(std::string_view& text) {
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) {
        ++end;
    }
    const auto word = text.substr(0, end);
    // A number runs to the next blank and must start with a digit, '-' or '.', so "+5" is refused.
    // from_chars must use all of it, so "16mm" fails.
    if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word.front())) != 0 ||
                          word.front() == '-' || word.front() == '.')) {
        return std::nullopt; // from_chars would take "inf" and "nan"
    }
    double value = 0;
    const auto [at, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || at != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    text.remove_prefix(end);
    SkipBlanks(text);
    return value;
}

std::optional<KeyBound> TakeBoundNumber(std::string_view& text, bool included) {
    const auto value = TakeNumber(text);
    return value ? std::optional<KeyBound>(KeyBound{*value, included}) : std::nullopt;
}

std::optional<KeyBound> TakeLower(std::string_view& text) {
    if (TakeWord(text, "from")) {
        return TakeBoundNumber(text, true);
    }
    if (TakeWord(text, "over")) {
        return TakeBoundNumber(text, false);
    }
    return std::nullopt;
}

std::optional<KeyBound> TakeUpper(std::string_view& text) {
    std::string_view rest = text;
    // "up" is tried on a copy, so an "up" without "to" leaves the text intact for the "below"
    // test. "upto 5" fails, because "up" must end at a blank.
    if (TakeWord(rest, "up") && TakeWord(rest, "to")) {
        text = rest;
        return TakeBoundNumber(text, true);
    }
    if (TakeWord(text, "below")) {
        return TakeBoundNumber(text, false);
    }
    return std::nullopt;
}

// Is `value` on the inner side of the bound, the bound itself counting as given?
bool AboveLower(double value, const KeyBound& lower) {
    // At the bound itself only the flag decides: 16.0000000001 lies in "from 16" but not in "over
    // 16".
    if (Near(value, lower.value)) {
        return lower.included;
    }
    return value > lower.value;
}

bool BelowUpper(double value, const KeyBound& upper) {
    if (Near(value, upper.value)) {
        return upper.included;
    }
    return value < upper.value;
}

} // namespace

bool KeyRange::Contains(double value) const {
    return (!lower || AboveLower(value, *lower)) && (!upper || BelowUpper(value, *upper));
}

bool KeyRange::IsEmpty() const {
    if (!lower || !upper) {
        return false;
    }
    // Equal bounds hold a value only when both are included, as Exactly builds them. "from 16 up
    // to 16" is not empty, while "over 16 up to 16" is.
    if (Near(lower->value, upper->value)) {
        return !(lower->included && upper->included);
    }
    return lower->value > upper->value;
}

bool KeyRange::Overlaps(const KeyRange& other) const {
    KeyRange both;
    both.lower = lower;
    // At equal values an excluded bound is the tighter one and wins. "up to 16" and "from 16" meet
    // in "from 16 up to 16", so they overlap. "over 16 up to 39" and "from 40" give "from 40 up to
    // 39", which is empty.
    if (other.lower && (!both.lower || other.lower->value > both.lower->value ||
                        (Near(other.lower->value, both.lower->value) && !other.lower->included))) {
        both.lower = other.lower;
    }
    both.upper = upper;
    if (other.upper && (!both.upper || other.upper->value < both.upper->value ||
                        (Near(other.upper->value, both.upper->value) && !other.upper->included))) {
        both.upper = other.upper;
    }
    return !IsEmpty() && !other.IsEmpty() && !both.IsEmpty();
}

KeyRange KeyRange::Exactly(double value) {
    return KeyRange{KeyBound{value, true}, KeyBound{value, true}};
}

std::optional<KeyRange> ParseKeyRange(std::string_view cell) {
    SkipBlanks(cell);
    while (!cell.empty() && IsBlank(cell.back())) {
        cell.remove_suffix(1);
    }
    KeyRange range;
    if (cell.empty()) {
        return std::nullopt;
    }
    const auto first = Lower(cell.front());
    // A cell starting with 'o' or 'f' must hold a lower bound, which may stand alone. Otherwise an
    // upper bound must follow and end the cell, so a bare "16" is no range.
    if (first == 'o' || first == 'f') {
        range.lower = TakeLower(cell);
        if (!range.lower) {
            return std::nullopt;
        }
        if (cell.empty()) {
            return range;
        }
    }
    range.upper = TakeUpper(cell);
    if (!range.upper || !cell.empty()) {
        return std::nullopt;
    }
    return range;
}

bool LooksLikeKeyRange(std::string_view cell) {
    SkipBlanks(cell);
    // Only the first word is tested, so "over sixteen" and "up 5" count while "upper" does not.
    constexpr auto words = std::to_array<std::string_view>({"over", "from", "up", "below"});
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
        std::string_view rest = cell;
        return TakeWord(rest, word);
    });
}

} // namespace partcalc
