// The module's whole start-up, ending once its window is on screen.
#include "app/module_run.h"

int main(int argc, char** argv) {
    return partcalc::RunModule(argc, argv, partcalc::ModuleRun::UntilShown);
}
