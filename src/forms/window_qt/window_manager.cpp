#include "forms/window_qt/window_manager.h"

#include "forms/window_qt/screen_fit.h"
#include "forms/window_qt/screen_twips.h"
#include "forms/window_rules/placement_rules.h"
#include "session/messages.h"
#include "util/file_paths.h"
#include "util/number_text.h"
#include "util/trace.h"

#include <QEvent>
#include <QLayout>
#include <QSettings>
#include <QWidget>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

namespace partcalc {
namespace {

constexpr std::int32_t kWindowManagerError = 9999;

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FormName(const QWidget& form) {
    std::string name = form.objectName().toStdString();
    if (name.empty()) {
        throw std::invalid_argument("form without a name");
    }
    return name;
}

WindowStateCode StateOf(const QWidget& form) {
    const Qt::WindowStates state = form.windowState();
    if (state.testFlag(Qt::WindowMinimized)) {
        return WindowStateCode::Minimized;
    }
    if (state.testFlag(Qt::WindowMaximized) || state.testFlag(Qt::WindowFullScreen)) {
        return WindowStateCode::Maximized;
    }
    return WindowStateCode::Normal;
}

std::string WholeTwips(double twips) {
    return std::to_string(std::lround(twips));
}

// The stored numbers are kept in single precision; a value beyond it fails.
float ToSingle(double value) {
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        throw std::range_error("stored number beyond single precision");
    }
    return static_cast<float>(value);
}

// A form sized by its layout takes its final size before it is placed: the
// centring needs it, and a window that the layout resizes after the window
// manager framed it is moved by the resize.
void SettleSize(QWidget& form) {
    form.ensurePolished();
    if (QLayout* layout = form.layout()) {
        layout->activate();
    }
}

// The frame's top-left that centres the form, by its outer size as it is now.
std::optional<QPoint> CentredFramePlace(QWidget& form) {
    const TwipScale scale = ScaleOf(form);
    const QRect frame = form.frameGeometry();
    const TwipPoint origin = CenteredOrigin(
        ScreenAreaOf(form, scale), scale.XToTwips(frame.width()), scale.YToTwips(frame.height()));
    const auto left = scale.XToPixels(origin.Left);
    const auto top = scale.YToPixels(origin.Top);
    if (!left || !top) {
        return std::nullopt;
    }
    // A form larger than the screen shrinks to it rather than hang off it.
    return FitFrameOnScreen(form, QPoint(*left, *top));
}

// A window's frame is known only once the window manager has framed it, after
// it is shown: a form placed before that is placed once more then, by its
// frame. `place` gives the frame's top-left.
using FramePlace = std::function<std::optional<QPoint>(QWidget&)>;

class PlaceWhenFramed final : public QObject {
public:
    PlaceWhenFramed(QWidget& form, FramePlace place) : QObject(&form), place_(std::move(place)) {
        setObjectName(kName);
        form.installEventFilter(this);
    }

    static constexpr const char* kName = "PlaceWhenFramed";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* form = qobject_cast<QWidget*>(watched);
        if (form == nullptr) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Hide:
            Finish(*form);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            if (form->isVisible() && form->frameGeometry() != form->geometry()) {
                // Once: a later move is the user's.
                Finish(*form);
                if (const auto at = place_(*form); at && form->pos() != *at) {
                    form->move(*at);
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Finish(QWidget& form) {
        form.removeEventFilter(this);
        deleteLater();
    }

    FramePlace place_;
};

// Places the form's frame now, and again once the window manager framed it.
void PlaceFrame(QWidget& form, FramePlace place) {
    if (const auto at = place(form)) {
        form.move(*at);
    }
    // The last placement asked for is the one that holds.
    for (QObject* earlier :
         form.findChildren<QObject*>(PlaceWhenFramed::kName, Qt::FindDirectChildrenOnly)) {
        form.removeEventFilter(earlier);
        earlier->deleteLater();
    }
    if (!form.isVisible() || form.frameGeometry() == form.geometry()) {
        new PlaceWhenFramed(form, std::move(place)); // owned by the form
    }
}

// The centred place, tracing a failure instead of throwing it.
std::optional<QPoint> TracedCentredPlace(QWidget& form) {
    try {
        return CentredFramePlace(form);
    } catch (const std::exception& error) {
        TraceStep(std::string("ClsWindowManager:CenterForm: ") + error.what());
        return std::nullopt;
    }
}

} // namespace

ClsWindowManager::ClsWindowManager(std::string organization)
    : organization_(std::move(organization)) {}

std::string ClsWindowManager::AppName() const {
    try {
        return appName_.empty() ? ProgramName() : appName_;
    } catch (...) {
        RaiseAppError(kWindowManagerError, "ClsWindowManager:AppName Property Get");
    }
}

void ClsWindowManager::SetAppName(std::string_view name) {
    try {
        appName_ = std::string(name);
    } catch (...) {
        RaiseAppError(kWindowManagerError, "ClsWindowManager:AppName Property Let");
    }
}

std::string ClsWindowManager::SettingsSection() const {
    // QSettings separates nested groups with a slash.
    return formName_ + "/Window Property";
}

std::string ClsWindowManager::ReadSetting(QSettings& settings, std::string_view section,
                                          std::string_view number) const {
    const QString key = ToQString(section) + '/' + ToQString(number);
    if (!settings.contains(key)) {
        return "0";
    }
    return settings.value(key).toString().toStdString();
}

void ClsWindowManager::WriteSetting(QSettings& settings, std::string_view section,
                                    std::string_view number, std::string_view text) {
    settings.setValue(ToQString(section) + '/' + ToQString(number), ToQString(text));
}

bool ClsWindowManager::SaveWindowMove(QWidget* fForm) {
    try {
        return SaveWindowMoveSteps(fForm);
    } catch (...) {
        RaiseAppError(kWindowManagerError, "ClsWindowManager:SaveWindowMove Method");
    }
}

bool ClsWindowManager::SaveWindowMoveSteps(QWidget* fForm) {
    if (fForm == nullptr) {
        throw std::invalid_argument("no form");
    }
    formName_ = FormName(*fForm);
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, ToQString(organization_),
                       ToQString(AppName()));
    const std::string section = SettingsSection();
    const WindowStateCode state = StateOf(*fForm);
    if (state == WindowStateCode::Normal) {
        const TwipScale scale = ScaleOf(*fForm);
        WriteSetting(settings, section, "1", WholeTwips(scale.YToTwips(fForm->y())));
        WriteSetting(settings, section, "2", WholeTwips(scale.XToTwips(fForm->x())));
        WriteSetting(settings, section, "4", WholeTwips(scale.XToTwips(fForm->width())));
        WriteSetting(settings, section, "3", WholeTwips(scale.YToTwips(fForm->height())));
    }
    WriteSetting(settings, section, "0", std::to_string(static_cast<int>(state)));
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        throw std::runtime_error("settings not written");
    }
    return true;
}

bool ClsWindowManager::SetWindowMove(QWidget* fForm, bool OnlyRead) {
    try {
        return SetWindowMoveSteps(fForm, OnlyRead);
    } catch (...) {
        RaiseAppError(kWindowManagerError, "ClsWindowManager:SetWindowMove Method");
    }
}

bool ClsWindowManager::SetWindowMoveSteps(QWidget* fForm, bool OnlyRead) {
    if (fForm == nullptr) {
        return false;
    }
    formName_ = FormName(*fForm);
    SettleSize(*fForm);
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, ToQString(organization_),
                       ToQString(AppName()));
    if (settings.status() != QSettings::NoError) {
        throw std::runtime_error("settings not readable");
    }
    const std::string section = SettingsSection();
    if (ReadsAsTrue(ReadSetting(settings, section, "99"))) {
        CenterForm(fForm);
        return false;
    }

    const auto state = RoundToInt32(LeadingNumberValue(ReadSetting(settings, section, "0")));
    if (!state) {
        throw std::range_error("window state beyond range");
    }
    top_ = ToSingle(LeadingNumberValue(ReadSetting(settings, section, "1")));
    left_ = ToSingle(LeadingNumberValue(ReadSetting(settings, section, "2")));
    width_ = ToSingle(LeadingNumberValue(ReadSetting(settings, section, "4")));
    height_ = ToSingle(LeadingNumberValue(ReadSetting(settings, section, "3")));

    if (!OnlyRead) {
        const TwipArea place{left_, top_, width_, height_};
        // A size that is not positive was never stored by this class.
        if (width_ <= 0 || height_ <= 0) {
            CenterForm(fForm);
        } else if (CheckResolution && IsOffEveryScreen(place, ScreenAreas(ScaleOf(*fForm)))) {
            CenterForm(fForm);
        } else {
            const auto w = RoundToInt16(width_);
            const auto h = RoundToInt16(height_);
            if (!w || !h) {
                throw std::range_error("stored size beyond 16 bits");
            }
            ResizeInside(fForm, left_, top_, *w, *h);
        }
    }
    if (*state == static_cast<int>(WindowStateCode::Maximized)) {
        fForm->setWindowState((fForm->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    }
    return true;
}

void ClsWindowManager::ResizeInside(QWidget* F, double x, double y, std::int16_t w,
                                    std::int16_t h) {
    if (F == nullptr) {
        return;
    }
    const Qt::WindowStates special =
        Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (F->windowState() & special) {
        F->setWindowState(F->windowState() & ~special);
    }
    // Qt places a window by its frame and sizes it by its inner area, so the
    // frame allowance between the two is the window system's business: the
    // inner area gets exactly w x h whatever border and caption it has now.
    const TwipScale scale = ScaleOf(*F);
    const auto left = scale.XToPixels(x);
    const auto top = scale.YToPixels(y);
    const auto width = scale.XToPixels(w);
    const auto height = scale.YToPixels(h);
    if (!left || !top || !width || !height || *width < 0 || *height < 0) {
        TraceStep("ClsWindowManager:ResizeInside: place beyond the screen's range");
        return;
    }
    F->resize(*width, *height);
    // The stored top-left is the frame's, restored exactly whatever frame the
    // window manager gives the window this time. A place stored on a larger
    // screen, or one the screen's panels now cover, is pulled onto the screen
    // whole, so that no edge, caption or button of the form is out of reach.
    const QPoint frame(*left, *top);
    if (CheckResolution) {
        PlaceFrame(*F, [frame](QWidget& form) { return FitFrameOnScreen(form, frame); });
    } else {
        PlaceFrame(*F, [frame](const QWidget&) { return frame; });
    }
}

void ClsWindowManager::CenterForm(QWidget* form) {
    if (form == nullptr) {
        return;
    }
    try {
        SettleSize(*form);
        PlaceFrame(*form, TracedCentredPlace);
    } catch (const std::exception& error) {
        TraceStep(std::string("ClsWindowManager:CenterForm: ") + error.what());
    }
}

} // namespace partcalc
