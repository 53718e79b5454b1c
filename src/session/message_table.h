#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace partcalc {

// Texts by message number 0..32760. Unallocated until the message file is
// read; the upper bound then grows in steps of ten.
class MessageTable {
public:
    static constexpr int kHighestNumber = 32760;

    bool IsAllocated() const { return allocated_; }
    // The highest number the table has room for (a multiple of ten).
    int UpperBound() const { return static_cast<int>(texts_.size()) - 1; }
    // Stores a text, growing the table to the next multiple of ten as needed.
    void Store(std::int16_t number, std::string text);
    // The stored text; empty optional when the number lies outside the table
    // or the table was never filled.
    std::optional<std::string> Entry(int number) const;

private:
    bool allocated_ = false;
    std::vector<std::string> texts_;
};

} // namespace partcalc
