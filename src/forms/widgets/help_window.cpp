#include "forms/widgets/help_window.h"

#include "util/trace.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace partcalc {

HelpWindow::~HelpWindow() = default;

void HelpWindow::Show(const std::filesystem::path& file) {
    if (!window_) {
        window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
        window_->setObjectName("HelpWindow");
        window_->resize(720, 560);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        browser_ = new QTextBrowser(window_.get());
        browser_->setObjectName("HelpText");
        browser_->setOpenLinks(false);
        layout->addWidget(browser_);
        QTextBrowser* browser = browser_;
        QObject::connect(browser_, &QTextBrowser::anchorClicked, browser_,
                         [browser](const QUrl& url) {
                             const QUrl target = browser->source().resolved(url);
                             if (target.isLocalFile() || target.scheme().isEmpty()) {
                                 browser->setSource(target, QTextDocument::HtmlResource);
                             } else {
                                 TraceStep("Help: not opening " + target.toString().toStdString());
                             }
                         });
    }
    const QString name = QString::fromStdString(file.string());
    if (QFileInfo(name).isReadable()) {
        browser_->setSource(QUrl::fromLocalFile(name), QTextDocument::HtmlResource);
        window_->setWindowTitle(browser_->documentTitle().isEmpty() ? QFileInfo(name).fileName()
                                                                    : browser_->documentTitle());
    } else {
        TraceStep("Help: cannot read " + file.string());
        browser_->setPlainText(QString("The help file %1 cannot be found.").arg(name));
        window_->setWindowTitle(QFileInfo(name).fileName());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace partcalc
