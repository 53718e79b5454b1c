/*
 * Ties the main form's window to the font settings, the placement manager and a single picture
 * window. Attach must come first: while no window is attached, every step except FollowPicture and
 * ClosePictureWindow returns early, and the placement steps also return early once the manager is
 * released. The picture window is owned here and is built on demand from the manager, so
 * ReleaseWindowManager closes it before it drops the manager.
 */
#include "forms/widgets/window_services.h"

#include "forms/widgets/frm_show.h"
#include "forms/widgets/picture_view.h"
#include "forms/widgets/template_form_window.h"
#include "forms/window_qt/font_setting.h"
#include "session/wait_cursor.h"
#include "util/file_paths.h"
#include "util/trace.h"

#include <QWidget>
#include <utility>

namespace partcalc {

WindowServices::WindowServices(LayeredIni calcIni, std::string organization)
    : calcIni_(std::move(calcIni)), windows_(std::in_place, std::move(organization)) {}

WindowServices::~WindowServices() = default;

void WindowServices::Attach(TemplateFormWindow& window, CursorControl& cursor) {
    window_ = &window;
    cursor_ = &cursor;
    // The caption is read from the main picture's tooltip at click time, not at Attach.
    QObject::connect(&window, &TemplateFormWindow::PictureRequested, &window,
                     [this] { ShowPictureWindow(window_->Slide1()->toolTip().toStdString()); });
}

void WindowServices::ApplyFontSettings() {
    if (window_ == nullptr) {
        return;
    }
    FontSetting font(calcIni_);
    QWidget* const forms[] = {window_};
    // An empty result means the controls kept their design places, so the layout is left unscaled.
    if (const auto factor = font.ApplyFontSettings(forms)) {
        window_->ScaleLayout(*factor);
    }
}

void WindowServices::RestorePlacement() {
    if (window_ == nullptr || !windows_) {
        return;
    }
    windows_->SetAppName(ProgramName());
    windows_->SetWindowMove(window_, false);
}

void WindowServices::SavePlacement() {
    if (window_ != nullptr && windows_) {
        windows_->SaveWindowMove(window_);
    }
}

void WindowServices::ReleaseWindowManager() {
    // The picture window stores its placement through the manager.
    ClosePictureWindow();
    windows_.reset();
}

void WindowServices::ShowPictureWindow(const std::string& caption) {
    if (window_ == nullptr || !windows_) {
        return;
    }
    // The wait cursor is held in an optional, so the hourglass is set only when a cursor was
    // attached, and it is released when the function returns, whether early or not.
    std::optional<CWaitCursor> wait;
    if (cursor_ != nullptr) {
        wait.emplace(*cursor_);
        wait->SetCursor(kHourglass);
    }
    if (picture_) {
        picture_->raise();
        picture_->activateWindow();
        return;
    }
    picture_ = std::make_unique<FrmShow>(*windows_);
    // Unloading waits until the window's own handler that asked for it has
    // returned; a window destroyed before that takes the request with it.
    QObject::connect(
        picture_.get(), &FrmShow::UnloadRequested, picture_.get(), [this] { ClosePictureWindow(); },
        Qt::QueuedConnection);
    // A new picture window starts with the main form's current picture.
    picture_->Display(*window_->Slide1());
    picture_->setWindowTitle(QString::fromStdString(caption));
}

void WindowServices::FollowPicture(const std::string& picture, const std::string& caption) {
    if (!picture_) {
        return;
    }
    PictureView* slide = picture_->Slide1();
    if (window_ != nullptr) {
        slide->SetDataDirectory(window_->Slide1()->DataDirectory());
    }
    slide->SetPicture(picture);
    slide->setToolTip(QString::fromStdString(caption));
    picture_->setWindowTitle(QString::fromStdString(caption));
}

void WindowServices::ClosePictureWindow() {
    if (!picture_) {
        return;
    }
    // Unload runs before the window is hidden and destroyed, while it still exists to store its
    // placement.
    picture_->Unload();
    picture_->hide();
    picture_.reset();
}

} // namespace partcalc
