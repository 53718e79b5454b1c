#include "forms/widgets/help_window.h"

#include "util/trace.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace partcalc {

HelpWindow::~HelpWindow() = default;

namespace {

bool HasAnchor(const QTextDocument& document, const QString& name) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(name)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void HelpWindow::Show(const std::filesystem::path& file, const std::vector<std::string>& topics) {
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
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), window_.get());
        QObject::connect(close, &QShortcut::activated, window_.get(), &QWidget::close);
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
        topic_.clear();
        for (const std::string& topic : topics) {
            if (HasAnchor(*browser_->document(), QString::fromStdString(topic))) {
                topic_ = topic;
                browser_->scrollToAnchor(QString::fromStdString(topic));
                break;
            }
        }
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
