// The calculation module: the host starts it with "/C_BASE" and a protocol's
// name.
#include "app/module_run.h"

int main(int argc, char** argv) {
    return partcalc::RunModule(argc, argv);
}
