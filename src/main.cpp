// Program entry: signals first, then the application registers itself with
// the host during program initialisation, then the host runs.
#include "host/host_main.h"
#include "host/quit_signals.h"
#include "scene/scene_program.h"

int main(int argc, char** argv) {
    lumivortex::endOnQuitSignals();
    lumivortex::initialiseProgram();
    return lumivortex::hostMain(argc, argv);
}
