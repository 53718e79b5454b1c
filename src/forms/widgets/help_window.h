#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>

class QTextBrowser;

namespace partcalc {

// The module's help viewer: an HTML help file in a window of its own. Links
// within the help's folder are followed; nothing outside is opened.
class HelpWindow final {
public:
    HelpWindow() = default;
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;
    ~HelpWindow();

    // Shows the file's contents page; a missing file shows a short note.
    void Show(const std::filesystem::path& file);
    QWidget* Window() const { return window_.get(); }

private:
    std::unique_ptr<QWidget> window_;
    QTextBrowser* browser_ = nullptr;
};

} // namespace partcalc
