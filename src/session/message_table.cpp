#include "session/message_table.h"

#include <algorithm>

namespace partcalc {

void MessageTable::Store(std::int16_t number, std::string text) {
    const auto needed = static_cast<std::size_t>((number + 9) / 10 * 10) + 1;
    if (!allocated_ || texts_.size() < needed) {
        texts_.resize(std::max(needed, texts_.size()));
        allocated_ = true;
    }
    texts_[static_cast<std::size_t>(number)] = std::move(text);
}

std::optional<std::string> MessageTable::Entry(int number) const {
    if (!allocated_ || number < 0 || number > UpperBound()) {
        return std::nullopt;
    }
    return texts_[static_cast<std::size_t>(number)];
}

} // namespace partcalc
