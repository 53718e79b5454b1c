#pragma once

#include <string_view>

namespace partcalc {

// GetPiece without copying, for a separator that is not a letter: piece
// `index` (from 0) of the text split at the separator, blanks trimmed; the
// empty text past the last piece or for a negative index. The result points
// into `text`.
std::string_view PieceAt(std::string_view text, int index, char separator);

// Walks the pieces of a text one after the other, as GetPiece numbers them,
// in one pass over the text. Definitions with hundreds of pieces are read this
// way, so a click stays linear in their length.
class PieceReader {
public:
    PieceReader(std::string_view text, char separator) : remainder_(text), separator_(separator) {}
    // The next piece; the empty text once the text is used up.
    std::string_view Next();
    bool UsedUp() const { return remainder_.empty(); }

private:
    std::string_view remainder_;
    char separator_;
};

} // namespace partcalc
