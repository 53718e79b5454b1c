#pragma once

#include <QComboBox>
#include <memory>

class QCompleter;

namespace partcalc {

// The entry field of a parameter row: an editable combo box whose entry is
// what the user typed, with no completion and no items added by typing.
//
// It is built without the completer and the list popup that an editable combo
// box otherwise makes at once: together they cost many times the box itself,
// a form builds a box for every row of the largest sheet, and most lists are
// never opened. The popup is made when the list first opens.
class EntryComboBox final : public QComboBox {
public:
    // `bare` is a completer without a model, lent to the line edit while the
    // box takes it over (a box gives a line edit without a completer one over
    // its items). One serves every box of a window: making one costs more
    // than the box.
    EntryComboBox(QWidget* parent, QCompleter& bare);
    static std::unique_ptr<QCompleter> MakeBareCompleter();

    void showPopup() override;
};

} // namespace partcalc
