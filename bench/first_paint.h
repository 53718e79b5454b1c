#pragma once
// Ends a start-up measurement at the first painted frame, the same way for the
// module and for its floors. The first paint of any top-level widget queues the
// end, so that paint and its flush to the window finish first; the process then
// ends at once, so no program's teardown counts. A window that never paints ends
// the program with status 3 after 300 s (time enough under callgrind) instead
// of hanging the benchmark.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace bench {

class EndAtFirstPaint final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            painted_ = true;
            QTimer::singleShot(0, this, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    bool painted_ = false;
};

// Call once the application object exists.
inline void EndProcessAtFirstPaint() {
    auto* app = QCoreApplication::instance();
    app->installEventFilter(new EndAtFirstPaint(app)); // owned by the application
    QTimer::singleShot(300000, app, [] { std::_Exit(3); });
}

} // namespace bench
