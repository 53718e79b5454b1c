#include "forms/widgets/message_box_ui.h"

#include <QApplication>
#include <QMessageBox>

namespace partcalc {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBoxUi::ShowMessage(const std::string& text, MessageIcon icon) {
    const std::string title = applicationTitle_ ? applicationTitle_() : std::string();
    QMessageBox box(BoxIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName("MessageBox");
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void MessageBoxUi::Beep() {
    QApplication::beep();
}

} // namespace partcalc
