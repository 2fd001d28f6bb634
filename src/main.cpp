// Program entry: signals first, then the program's own options are taken
// off the command line (the render threads, the display's), the application
// registers itself with the host during program initialisation, then the
// host runs.
#include "host/host_config.h"
#include "host/host_main.h"
#include "host/quit_signals.h"
#include "platform/linux/display_options.h"
#include "scene/scene_program.h"
#include "scene/thread_option.h"

int main(int argc, char** argv) {
    lumivortex::endOnQuitSignals();
    argc = lumivortex::takeThreadOption(argc, argv);
    argc = lumivortex::platform::takeDisplayOptions(argc, argv);
    if (lumivortex::platform::displayOptions.layer != lumivortex::platform::Layer::None) lumivortex::keysElsewhere = 1;
    lumivortex::initialiseProgram();
    return lumivortex::hostMain(argc, argv);
}
