/*
 * Opens a file as text in a read-only, unwrapped, fixed-pitch window, and reuses that window on
 * later calls. The widgets are built on the first call only. The file's bytes are decoded as
 * UTF-8, with Latin-1 as the fallback. The window is then titled with the file name and brought
 * forward.
 */
#include "forms/widgets/text_file_viewer.h"

#include "util/trace.h"

#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace partcalc {

namespace {

// The module writes its texts in UTF-8; older files may hold 8-bit text.
QString DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Any invalid UTF-8 sequence discards the whole UTF-8 result. Latin-1 maps every byte to a
    // character, so the fallback cannot fail.
    if (utf8.hasError()) {
        text = QString::fromLatin1(bytes);
    }
    return text;
}

} // namespace

TextFileViewer::~TextFileViewer() = default;

void TextFileViewer::ShowTextFile(const std::filesystem::path& file) {
    if (!window_) {
        window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
        window_->setObjectName("TextViewer");
        window_->resize(640, 480);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        text_ = new QPlainTextEdit(window_.get());
        text_->setObjectName("Text");
        text_->setReadOnly(true);
        text_->setLineWrapMode(QPlainTextEdit::NoWrap);
        text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        layout->addWidget(text_);
    }
    QFile in(QString::fromStdString(file.string()));
    if (in.open(QIODevice::ReadOnly)) {
        text_->setPlainText(DecodeText(in.readAll()));
    } else {
        // An unreadable file still shows the window, but empty, so the text of an earlier file is
        // not left under the new title.
        TraceStep("TextViewer: cannot read " + file.string());
        text_->clear();
    }
    window_->setWindowTitle(QString::fromStdString(file.filename().string()));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace partcalc
