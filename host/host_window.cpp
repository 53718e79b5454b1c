/*
 * Builds a window with a read-only log and a length row whose field and buttons stay disabled
 * until AskForLength enables them. Send, or Return in the field, passes the trimmed text to
 * Answer, and No measurement passes "-1". Answer disables the row again, clears the field, logs
 * the value and hands it to the callback given at construction. Log appends the host's text at any
 * time.
 */
#include "host_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace partcalc::host {

HostWindow::HostWindow(std::function<void(const std::string&)> answer)
    : answer_(std::move(answer)), log_(new QPlainTextEdit(this)), length_(new QLineEdit(this)),
      send_(new QPushButton(tr("Send length"), this)),
      none_(new QPushButton(tr("No measurement"), this)) {
    setWindowTitle(tr("CAD host (simulator)"));
    setObjectName("HostWindow");
    log_->setReadOnly(true);
    log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    length_->setPlaceholderText(tr("length measured in the drawing, e.g. 42,5"));
    auto* measure = new QHBoxLayout;
    measure->addWidget(new QLabel(tr("Measured length:"), this));
    measure->addWidget(length_, 1);
    measure->addWidget(send_);
    measure->addWidget(none_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log_, 1);
    layout->addLayout(measure);
    // The row starts disabled, so no length can be sent before the module asks for one.
    for (QWidget* widget : {static_cast<QWidget*>(length_), static_cast<QWidget*>(send_),
                            static_cast<QWidget*>(none_)}) {
        widget->setEnabled(false);
    }
    connect(send_, &QPushButton::clicked, this,
            [this] { Answer(length_->text().trimmed().toStdString()); });
    // Return in the field clicks Send, so both take the same path through Answer.
    connect(length_, &QLineEdit::returnPressed, send_, &QPushButton::click);
    connect(none_, &QPushButton::clicked, this, [this] { Answer("-1"); });
    resize(640, 420);
}

void HostWindow::Log(const std::string& text) {
    log_->appendPlainText(QString::fromStdString(text));
}

void HostWindow::AskForLength() {
    Log("The module waits for a length measured in the drawing.");
    for (QWidget* widget : {static_cast<QWidget*>(length_), static_cast<QWidget*>(send_),
                            static_cast<QWidget*>(none_)}) {
        widget->setEnabled(true);
    }
    // Brings the window forward and puts the cursor in the field for the typed length.
    activateWindow();
    length_->setFocus();
}

void HostWindow::Answer(const std::string& text) {
    // An empty or blank field sends nothing and leaves the row enabled for another try.
    if (text.empty()) {
        return;
    }
    for (QWidget* widget : {static_cast<QWidget*>(length_), static_cast<QWidget*>(send_),
                            static_cast<QWidget*>(none_)}) {
        widget->setEnabled(false);
    }
    // The field is cleared before the callback runs, so it is empty for the next request.
    length_->clear();
    Log("Measured: " + text);
    answer_(text);
}

} // namespace partcalc::host
