// Program entry: signals first, then the program's own option is taken off
// the command line, the application registers itself with the host during
// program initialisation, then the host runs.
#include "host/host_main.h"
#include "host/quit_signals.h"
#include "scene/scene_program.h"
#include "scene/thread_option.h"

int main(int argc, char** argv) {
    lumivortex::endOnQuitSignals();
    argc = lumivortex::takeThreadOption(argc, argv);
    lumivortex::initialiseProgram();
    return lumivortex::hostMain(argc, argv);
}
