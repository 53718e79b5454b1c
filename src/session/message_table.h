#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace partcalc {

// Texts by message number 0..32760. Unallocated until the message file is
// read; the upper bound then grows in steps of ten. Only the numbers the file
// defines are held, so the module's own texts at the top of the range cost
// no room for the numbers below them.
class MessageTable {
public:
    static constexpr int kHighestNumber = 32760;

    bool IsAllocated() const { return allocated_; }
    // The highest number the table has room for (a multiple of ten).
    int UpperBound() const { return upperBound_; }
    // Stores a text, growing the table to the next multiple of ten as needed.
    void Store(std::int16_t number, std::string text);
    // The stored text (empty for a number the file left out); empty optional
    // when the number lies outside the table or the table was never filled.
    std::optional<std::string> Entry(int number) const;

private:
    bool allocated_ = false;
    int upperBound_ = -1;
    std::map<int, std::string> texts_;
};

} // namespace partcalc
