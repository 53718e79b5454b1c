#include "checks/pieces.h"

namespace partcalc {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string_view PieceReader::Next() {
    remainder_ = TrimBlanks(remainder_);
    // The separators in use are ";" and " ": letter case plays no part.
    const auto at = remainder_.find(separator_);
    std::string_view piece;
    if (at == std::string_view::npos) {
        piece = remainder_;
        remainder_ = {};
    } else {
        piece = remainder_.substr(0, at);
        remainder_ = remainder_.substr(at + 1);
    }
    return TrimBlanks(piece);
}

std::string_view PieceAt(std::string_view text, int index, char separator) {
    if (index < 0) {
        return {};
    }
    PieceReader reader(text, separator);
    std::string_view piece;
    for (int i = 0; i <= index; ++i) {
        if (i > 0 && reader.UsedUp()) {
            return {};
        }
        piece = reader.Next();
    }
    return piece;
}

} // namespace partcalc
