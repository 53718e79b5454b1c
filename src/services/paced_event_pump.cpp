#include "services/paced_event_pump.h"

#include <QEventLoop>
#include <QTimer>

namespace partcalc {

void RunEventsFor(std::chrono::milliseconds pace) {
    QEventLoop loop;
    QTimer::singleShot(pace, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace partcalc
