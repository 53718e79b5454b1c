#include "forms/widgets/frm_show.h"

#include "forms/widgets/picture_view.h"
#include "forms/window_qt/screen_twips.h"
#include "forms/window_qt/window_manager.h"
#include "util/trace.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QResizeEvent>
#include <QShortcut>
#include <exception>

namespace partcalc {

namespace {

// The design place, twips; the placement memory replaces it.
constexpr double kDesignLeft = 60;
constexpr double kDesignTop = 300;
constexpr double kDesignWidth = 6540;
constexpr double kDesignHeight = 5040;

} // namespace

FrmShow::FrmShow(ClsWindowManager& windows) : windows_(windows) {
    setObjectName("FrmShow");
    // A sizable tool window: thin title bar, no minimise or maximise button,
    // not in the taskbar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle("FrmShow");

    const TwipScale scale = PrimaryScreenScale();
    move(scale.XToPixels(kDesignLeft).value_or(0), scale.YToPixels(kDesignTop).value_or(0));
    resize(scale.XToPixels(kDesignWidth).value_or(436),
           scale.YToPixels(kDesignHeight).value_or(336));

    slide_ = new PictureView(this);
    slide_->setObjectName("Slide1");
    slide_->setFocusPolicy(Qt::NoFocus);
    slide_->setGeometry(rect());
    connect(slide_, &PictureView::Clicked, this, &FrmShow::UnloadRequested);
    // Escape closes it, as it does a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &FrmShow::UnloadRequested);

    // The load handler.
    try {
        windows_.SetWindowMove(this, false);
    } catch (const std::exception& error) {
        TraceStep(std::string("FrmShow load: ") + error.what());
    }
}

FrmShow::~FrmShow() = default;

void FrmShow::Display(const PictureView& mainSlide) {
    slide_->SetDataDirectory(mainSlide.DataDirectory());
    slide_->SetPicture(mainSlide.Picture());
    show();
}

void FrmShow::Unload() {
    try {
        windows_.SaveWindowMove(this);
    } catch (const std::exception& error) {
        TraceStep(std::string("FrmShow unload: ") + error.what());
    }
}

void FrmShow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    slide_->setGeometry(0, 0, width(), height());
}

void FrmShow::closeEvent(QCloseEvent* event) {
    // The owner unloads the window: it stores the placement first, and the
    // window must not go away inside its own handler.
    event->ignore();
    emit UnloadRequested();
}

} // namespace partcalc
