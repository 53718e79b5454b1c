#pragma once

#include <QWidget>
#include <string>

namespace partcalc {

class ClsWindowManager;
class PictureView;

// The picture window: the main form's picture enlarged in a sizable tool
// window of its own that the user keeps open beside the form. Loading it (the
// constructor) puts it back where it stood last time; its owner unloads it by
// calling Unload and destroying it, so a window that exists is a loaded one.
class FrmShow final : public QWidget {
    Q_OBJECT
public:
    explicit FrmShow(ClsWindowManager& windows);
    ~FrmShow() override;

    PictureView* Slide1() const { return slide_; }

    // Hands the window the picture of the main form's Slide1 and shows it
    // without blocking the main form.
    void Display(const PictureView& mainSlide);
    // Stores the window's placement; failures are ignored.
    void Unload();

signals:
    // The user closed the window or clicked its picture: it should be
    // unloaded. Raised from inside the window's own event handlers, so the
    // owner must not destroy the window before they returned.
    void UnloadRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ClsWindowManager& windows_;
    PictureView* slide_ = nullptr;
};

} // namespace partcalc
