#pragma once

#include <QComboBox>
#include <functional>
#include <memory>

class QCompleter;
class QKeyEvent;
class QWheelEvent;

namespace partcalc {

// The entry field of a parameter row: an editable combo box whose entry is
// what the user typed, with no completion and no items added by typing.
//
// It is built without the completer and the list popup that an editable combo
// box otherwise makes at once: together they cost many times the box itself,
// a form builds a box for every row of the largest sheet, and most lists are
// never opened. The popup is made when the list first opens.
//
// Text reaches the field only through the form's rules: every way of pasting
// (the keys, the middle button, the context menu) goes to the paste handler,
// drops are refused, the list keys step from the current entry and the wheel
// changes nothing while the list is closed.
class EntryComboBox final : public QComboBox {
public:
    // `bare` is a completer without a model, lent to the line edit while the
    // box takes it over (a box gives a line edit without a completer one over
    // its items). One serves every box of a window: making one costs more
    // than the box.
    EntryComboBox(QWidget* parent, QCompleter& bare);
    static std::unique_ptr<QCompleter> MakeBareCompleter();

    // Gets what the user pastes; the field's text is left to it.
    void SetPasteHandler(std::function<void(const QString&)> handler);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paste(const QString& text);
    // Steps the entry by `step` items of the list; false without a list.
    bool StepItem(int step);

    std::function<void(const QString&)> paste_;
};

} // namespace partcalc
