// The module as the host starts it, ending once its window is shown: bad
// installations are started by the hundred without anyone closing a window.
#include "app/module_run.h"

int main(int argc, char** argv) {
    return partcalc::RunModule(argc, argv, partcalc::ModuleRun::UntilShown);
}
