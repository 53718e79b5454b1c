// The module's whole start-up, ending at its window's first painted frame.
#include "app/module_run.h"
#include "first_paint.h"

#include <QCoreApplication>

namespace {

// Runs when the module makes its application object.
void WatchFirstPaint() {
    bench::EndProcessAtFirstPaint();
}
Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)

} // namespace

int main(int argc, char** argv) {
    return partcalc::RunModule(argc, argv, partcalc::ModuleRun::UntilClosed);
}
