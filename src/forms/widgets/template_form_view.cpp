// The window as the form model's view: each change the model reports is
// carried out on the widgets, without reporting it back.
#include "forms/widgets/picture_file.h"
#include "forms/widgets/picture_view.h"
#include "forms/widgets/template_form_window.h"
#include "forms/widgets/window_detail.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace partcalc {

namespace {

// The pane's border inside the page area, in pixels.
constexpr int kPaneBorder = 2;

} // namespace

using window_detail::Applying;
using window_detail::ToQString;

void TemplateFormWindow::TabsCleared() {
    const Applying applying(applying_);
    while (tabBar_->count() > 0) {
        tabBar_->removeTab(tabBar_->count() - 1);
    }
}

void TemplateFormWindow::TabAdded(std::size_t position, const SheetTab& tab) {
    const Applying applying(applying_);
    const auto index = static_cast<int>(position) - 1;
    const auto image = tabImages_.find(tab.image);
    if (!tab.image.empty() && image != tabImages_.end()) {
        tabBar_->insertTab(index, QIcon(image->second), ToQString(tab.caption));
        tabBar_->setIconSize(tabBar_->iconSize().expandedTo(image->second.size()));
    } else {
        tabBar_->insertTab(index, ToQString(tab.caption));
    }
    tabBar_->setTabToolTip(index, ToQString(tab.tooltip));
    LayOutRoom();
}

void TemplateFormWindow::TabSelected(std::size_t position) {
    const Applying applying(applying_);
    tabBar_->setCurrentIndex(static_cast<int>(position) - 1);
}

void TemplateFormWindow::ControlCreated(ControlId id) {
    CreateRowControl(id);
}

void TemplateFormWindow::ControlDestroyed(ControlId id) {
    const auto remove = [this, &id](auto& array) {
        if (id.element < 2 || static_cast<std::size_t>(id.element) != array.size()) {
            return;
        }
        auto widget = std::move(array.back());
        array.pop_back();
        widget->removeEventFilter(this);
        widget->disconnect(this);
    };
    switch (id.kind) {
    case ControlKind::Label1:
        remove(labels_);
        break;
    case ControlKind::LblUnit:
        remove(units_);
        break;
    case ControlKind::Combo_L:
        if (static_cast<std::size_t>(id.element) == combos_.size()) {
            tabIndexes_.pop_back();
        }
        remove(combos_);
        UpdateTabOrder();
        break;
    case ControlKind::CommandExtender:
        remove(extenders_);
        UpdateTabOrder();
        break;
    default:
        break;
    }
}

void TemplateFormWindow::ControlMoved(ControlId id, const TwipRect& place) {
    Place(id, place);
}

void TemplateFormWindow::VisibleChanged(ControlId id, bool visible) {
    if (id.kind == ControlKind::TemplateForm) {
        if (!visible) {
            hide();
            NotifyClosed();
        } else {
            show();
        }
        return;
    }
    if (QWidget* widget = Widget(id)) {
        widget->setVisible(visible);
    }
}

void TemplateFormWindow::BroughtToFront(ControlId id) {
    if (QWidget* widget = Widget(id)) {
        widget->raise();
    }
}

void TemplateFormWindow::CaptionChanged(ControlId id, const std::string& caption) {
    const QString text = ToQString(caption);
    switch (id.kind) {
    case ControlKind::TemplateForm:
        setWindowTitle(text);
        break;
    case ControlKind::Frame1:
        frame_->setTitle(text);
        break;
    case ControlKind::Label1:
    case ControlKind::LblUnit:
        if (auto* label = qobject_cast<QLabel*>(Widget(id))) {
            label->setText(text);
        }
        break;
    case ControlKind::Command1:
    case ControlKind::Command2:
    case ControlKind::CommandExtender:
        if (auto* button = qobject_cast<QPushButton*>(Widget(id))) {
            button->setText(text);
        }
        break;
    default:
        break;
    }
}

void TemplateFormWindow::TooltipChanged(ControlId id, const std::string& tooltip) {
    if (QWidget* widget = Widget(id)) {
        widget->setToolTip(ToQString(tooltip));
        if (id.kind == ControlKind::Combo_L) {
            widget->setProperty(kDescriptionProperty, ToQString(tooltip));
            ShowCutText(*Combo_L(id.element));
        }
    }
}

// A field too narrow for its text shows the text whole in its tip, under the
// parameter's description.
void TemplateFormWindow::ShowCutText(QComboBox& combo) {
    const QString description = combo.property(kDescriptionProperty).toString();
    const QString text = combo.currentText();
    const QLineEdit* edit = combo.lineEdit();
    const int room = edit != nullptr ? edit->contentsRect().width() - 4 : combo.width();
    const bool cut = combo.fontMetrics().horizontalAdvance(text) > room;
    const QString tip = !cut                    ? description
                        : description.isEmpty() ? text
                                                : description + '\n' + text;
    if (combo.toolTip() != tip) {
        combo.setToolTip(tip);
    }
}

void TemplateFormWindow::PictureChanged(ControlId id, const std::string& picture) {
    if (id.kind == ControlKind::Slide1) {
        if (form_ != nullptr) {
            slide_->SetDataDirectory(form_->Files().CbfDirectory);
        }
        slide_->SetPicture(picture);
    }
}

void TemplateFormWindow::ApplicationTitleChanged(const std::string&) {
    // The message boxes read the title from the model when they open.
}

void TemplateFormWindow::EntryTextChanged(std::int16_t element, const std::string& text) {
    QComboBox* combo = Combo_L(element);
    if (combo == nullptr) {
        return;
    }
    const Applying applying(applying_);
    combo->setEditText(ToQString(text));
    // A text the program sets leaves the caret at its start.
    combo->lineEdit()->setCursorPosition(0);
}

void TemplateFormWindow::EntryListChanged(std::int16_t element,
                                          const std::vector<std::string>& list) {
    QComboBox* combo = Combo_L(element);
    if (combo == nullptr) {
        return;
    }
    const Applying applying(applying_);
    // Filling the list must not touch the entry: a combo box would take its
    // first item as the text.
    const QString text = combo->currentText();
    const int caret = combo->lineEdit()->cursorPosition();
    combo->clear();
    QStringList items;
    for (const std::string& item : list) {
        items.push_back(ToQString(item));
    }
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
    combo->lineEdit()->setCursorPosition(caret);
}

void TemplateFormWindow::EntryCaretChanged(std::int16_t element, int caret, int selectionLength) {
    QComboBox* combo = Combo_L(element);
    if (combo == nullptr) {
        return;
    }
    if (selectionLength > 0) {
        combo->lineEdit()->setSelection(caret, selectionLength);
    } else {
        combo->lineEdit()->setCursorPosition(caret);
    }
}

void TemplateFormWindow::EntryTabIndexChanged(std::int16_t element, int tabIndex) {
    if (element >= 1 && static_cast<std::size_t>(element) <= tabIndexes_.size()) {
        tabIndexes_[static_cast<std::size_t>(element) - 1] = tabIndex;
        UpdateTabOrder();
    }
}

void TemplateFormWindow::EntryPopupShown(std::int16_t element) {
    // The list opens once the focus change that refused the entry is over.
    if (QComboBox* combo = Combo_L(element)) {
        QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
    }
}

void TemplateFormWindow::FocusChanged(ControlId id) {
    QWidget* widget = Widget(id);
    if (widget == nullptr || id.kind == ControlKind::TemplateForm) {
        return;
    }
    const Applying applying(applying_);
    widget->setFocus(Qt::OtherFocusReason);
}

void TemplateFormWindow::MenuChanged(const MenuItem& item) {
    QAction* action = MenuAction(item.id);
    if (action == nullptr) {
        return;
    }
    const QString caption = ToQString(item.caption);
    if (const auto menu = menus_.find(item.id); menu != menus_.end()) {
        menu->second->setTitle(caption);
    } else if (!action->isSeparator()) {
        action->setText(caption);
    }
    action->setVisible(item.visible);
    action->setEnabled(item.enabled);
}

ClientArea TemplateFormWindow::TabStripClientArea() const {
    const QRect strip = PixelsOf(stripPlace_);
    const int tabHeight = std::min(strip.height(), tabBar_->sizeHint().height());
    const int top = strip.top() + tabHeight + kPaneBorder;
    const int bottom = strip.bottom() + 1 - kPaneBorder;
    return {TwipsOfY(top), TwipsOfY(bottom) - TwipsOfY(top)};
}

bool TemplateFormWindow::LoadTabImage(const std::string& file) {
    const QImage image = ReadImageFile(file);
    if (image.isNull()) {
        return false;
    }
    tabImages_[file] = QPixmap::fromImage(image);
    return true;
}

} // namespace partcalc

namespace partcalc {

int TemplateFormWindow::ButtonWidth(const std::string& caption) const {
    // Measured on a button of the form, which carries the configured font.
    const QPushButton* button = extenders_.empty() ? command1_ : extenders_.front().get();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = ToQString(caption);
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, option.text);
    const QSize size =
        button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button);
    return static_cast<int>(std::ceil(scale_.XToTwips(size.width()) / layoutFactor_));
}

int TemplateFormWindow::EntryWidth(const std::vector<std::string>& texts) const {
    if (combos_.empty()) {
        return 0;
    }
    // Measured on a field of the form, which carries the configured font.
    const QComboBox* combo = combos_.front().get();
    int widest = 0;
    for (const std::string& text : texts) {
        widest = std::max(widest, combo->fontMetrics().horizontalAdvance(ToQString(text)));
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    const QSize size = combo->style()->sizeFromContents(
        QStyle::CT_ComboBox, &option, QSize(widest, combo->fontMetrics().height()), combo);
    return static_cast<int>(std::ceil(scale_.XToTwips(size.width()) / layoutFactor_));
}

} // namespace partcalc
