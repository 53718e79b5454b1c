#include "forms/widgets/override_cursor.h"

#include <QApplication>
#include <QCursor>

namespace partcalc {

namespace {

Qt::CursorShape Shape(std::int32_t pointer) {
    switch (pointer) {
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case kHourglass:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

OverrideCursor::~OverrideCursor() {
    SetMousePointer(0);
}

void OverrideCursor::SetMousePointer(std::int32_t pointer) {
    pointer_ = pointer;
    if (pointer == 0) {
        if (overriding_) {
            QApplication::restoreOverrideCursor();
            overriding_ = false;
        }
        return;
    }
    if (overriding_) {
        QApplication::changeOverrideCursor(QCursor(Shape(pointer)));
    } else {
        QApplication::setOverrideCursor(QCursor(Shape(pointer)));
        overriding_ = true;
    }
}

} // namespace partcalc
