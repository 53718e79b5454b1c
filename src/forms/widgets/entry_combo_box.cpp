#include "forms/widgets/entry_combo_box.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

namespace partcalc {

EntryComboBox::EntryComboBox(QWidget* parent, QCompleter& bare) : QComboBox(parent) {
    auto* edit = new QLineEdit(this); // owned by the box from here on
    edit->setPalette(palette());
    edit->setCompleter(&bare);
    setLineEdit(edit);
    setCompleter(nullptr); // gives the lent completer back
    setInsertPolicy(QComboBox::NoInsert);
}

std::unique_ptr<QCompleter> EntryComboBox::MakeBareCompleter() {
    auto bare = std::make_unique<QCompleter>();
    // Inline completion never makes a popup of its own.
    bare->setCompletionMode(QCompleter::InlineCompletion);
    return bare;
}

void EntryComboBox::showPopup() {
    // An editable box scrolls its list with a bar, not with the arrows a
    // style may give a read-only box's popup.
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Items are read whole: the list opens as wide as its longest item, not
    // as narrow as the field (styles widen only a read-only box's list).
    view()->setTextElideMode(Qt::ElideNone);
    int width = view()->sizeHintForColumn(0) + 2 * view()->frameWidth();
    if (count() > maxVisibleItems()) {
        width += view()->verticalScrollBar()->sizeHint().width();
    }
    view()->setMinimumWidth(std::max(width, this->width()));
    QComboBox::showPopup();
}

} // namespace partcalc
