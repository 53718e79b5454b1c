#include "session/message_table.h"

#include <algorithm>

namespace partcalc {

void MessageTable::Store(std::int16_t number, std::string text) {
    upperBound_ = std::max(upperBound_, (number + 9) / 10 * 10);
    allocated_ = true;
    texts_.insert_or_assign(number, std::move(text));
}

std::optional<std::string> MessageTable::Entry(int number) const {
    if (!allocated_ || number < 0 || number > upperBound_) {
        return std::nullopt;
    }
    const auto found = texts_.find(number);
    return found == texts_.end() ? std::string() : found->second;
}

} // namespace partcalc
