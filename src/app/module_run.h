#pragma once

namespace partcalc {

enum class ModuleRun {
    UntilClosed, // the module as the host starts it
    UntilShown,  // ends once the window is on screen, for start-up measurements
};

// The whole module: the main form's load is the start-up, the form's handlers
// do the rest. Returns the process's exit status.
int RunModule(int argc, char** argv, ModuleRun run = ModuleRun::UntilClosed);

} // namespace partcalc
