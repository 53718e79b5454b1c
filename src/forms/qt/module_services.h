#pragma once

#include "forms/qt/help_window.h"
#include "forms/qt/pending_services.h"
#include "forms/qt/window_services.h"

#include <filesystem>

namespace partcalc {

// The services the module gives the form: ending at once, letting pending
// window events run, and the help viewer. The rest are still pending.
class ModuleServices final : public PendingServices {
public:
    // `helpFile` is the module's help: the executable's name with ".hlp".
    explicit ModuleServices(std::filesystem::path helpFile) : helpFile_(std::move(helpFile)) {}

    void ShowHelpFile() override;
    void ProcessPendingEvents() override;
    [[noreturn]] void EndAtOnce(int exitCode) override;

    // The picture window, the font and the window placement.
    WindowServices& Windows() { return windows_; }
    void FollowPicture(const std::string& picture, const std::string& caption) override;
    void ClosePictureWindow() override;
    void ApplyFontSettings() override;
    void RestorePlacement() override;
    void SavePlacement() override;
    void ReleaseWindowManager() override;

    const HelpWindow& Help() const { return help_; }

private:
    std::filesystem::path helpFile_;
    HelpWindow help_;
    WindowServices windows_;
};

// The help file beside the executable, its name matched ignoring letter case.
std::filesystem::path ProgramHelpFile();

} // namespace partcalc
