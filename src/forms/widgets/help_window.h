#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

    // Shows the file at the first of the topics (anchors) it has, else at its
    // contents page; a missing file shows a short note. Escape closes it.
    void Show(const std::filesystem::path& file, const std::vector<std::string>& topics = {});
    // The topic shown last; empty for the contents page.
    const std::string& Topic() const { return topic_; }
    QWidget* Window() const { return window_.get(); }

private:
    std::unique_ptr<QWidget> window_;
    QTextBrowser* browser_ = nullptr;
    std::string topic_;
};

} // namespace partcalc
