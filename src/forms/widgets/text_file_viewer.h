#pragma once

#include "forms/model/form_services.h"

#include <QWidget>
#include <memory>

class QPlainTextEdit;

namespace partcalc {

// Shows a text file read-only in a window of the module; a second call shows
// the new file in the same window.
class TextFileViewer final : public TextViewer {
public:
    TextFileViewer() = default;
    TextFileViewer(const TextFileViewer&) = delete;
    TextFileViewer& operator=(const TextFileViewer&) = delete;
    ~TextFileViewer() override;

    void ShowTextFile(const std::filesystem::path& file) override;
    // The window, once shown.
    QWidget* Window() const { return window_.get(); }

private:
    std::unique_ptr<QWidget> window_;
    QPlainTextEdit* text_ = nullptr;
};

} // namespace partcalc
