// A range of a key written in a table cell, so that one row serves every value
// between two bounds: "over 16 up to 39", "up to 16", "from 40", "below 3".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace partcalc {

struct KeyBound {
    double value = 0;
    bool included = false;
};

struct KeyRange {
    std::optional<KeyBound> lower; // none: no lower bound
    std::optional<KeyBound> upper; // none: no upper bound

    // Bounds are met within 1e-9 relative, as equal keys are, so that a
    // computed 16.000000000001 is still "up to 16".
    bool Contains(double value) const;
    // No value falls in it: "over 16 up to 16", "from 39 up to 16".
    bool IsEmpty() const;
    bool Overlaps(const KeyRange& other) const;

    static KeyRange Exactly(double value);
};

// The range a cell writes, or nothing when the cell is not written as one.
// The words ignore letter case: a lower bound "over A" (A excluded) or "from
// A" (included), an upper bound "up to B" (included) or "below B" (excluded),
// or both, lower first. Numbers take a decimal point and an exponent.
std::optional<KeyRange> ParseKeyRange(std::string_view cell);

// True when the cell starts like a range, so that a cell that does so but does
// not parse ("over sixteen") can be named as a mistake rather than a text.
bool LooksLikeKeyRange(std::string_view cell);

} // namespace partcalc
