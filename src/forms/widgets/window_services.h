#pragma once

#include "forms/window_qt/font_setting.h"
#include "forms/window_qt/window_manager.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace partcalc {

class CursorControl;
class FrmShow;
class TemplateFormWindow;

// The window services of the module: the configured font and scale of the
// main form, the placement memory of both windows, and the picture window.
// One instance serves the whole run.
class WindowServices {
public:
    // `calcIni` holds the [Font] settings; `organization` names the folder of
    // the placement settings.
    explicit WindowServices(LayeredIni calcIni = FontSetting::DefaultCalcIni(),
                            std::string organization = "tessaron");
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;
    ~WindowServices();

    // The main form's window and the screen's pointer, before the form loads;
    // a click on the window's picture opens the picture window from then on.
    void Attach(TemplateFormWindow& window, CursorControl& cursor);

    // The first step of the main form's load: the configured font, and the
    // layout factor for every place the form gives from then on.
    void ApplyFontSettings();
    // The last step of the load: the main form goes where it stood last time.
    void RestorePlacement();
    void SavePlacement();
    // The end of the run: the placement memory goes.
    void ReleaseWindowManager();

    // A click on the main form's picture: opens the picture window, or brings
    // the open one forward.
    void ShowPictureWindow(const std::string& caption);
    // A tab change while the picture window is open.
    void FollowPicture(const std::string& picture, const std::string& caption);
    // Unloads the picture window when it is open: its placement is stored.
    void ClosePictureWindow();

    // The open picture window, or null.
    FrmShow* PictureWindow() const { return picture_.get(); }
    // Null once released.
    ClsWindowManager* WindowManager() { return windows_ ? &*windows_ : nullptr; }

private:
    LayeredIni calcIni_;
    std::optional<ClsWindowManager> windows_;
    TemplateFormWindow* window_ = nullptr;
    CursorControl* cursor_ = nullptr;
    std::unique_ptr<FrmShow> picture_;
};

} // namespace partcalc
