// Program entry: signals first, then the program's own options are taken
// off the command line (the render threads, the settings, the display's),
// the application registers itself with the host during program
// initialisation, then the host runs.
#include "host/host_config.h"
#include "host/host_main.h"
#include "host/program_options.h"
#include "host/quit_signals.h"
#include "platform/linux/display_options.h"
#include "scene/scene_program.h"
#include "scene/thread_option.h"

namespace {

// A wallpaper shows on every monitor; the full-screen animation and the
// overlay keep the primary one unless told otherwise.
lumivortex::platform::MonitorMode chosenMonitorMode() {
    using lumivortex::platform::MonitorMode;
    if (lumivortex::programOptions.monitors) return *lumivortex::programOptions.monitors;
    return lumivortex::platform::displayOptions.layer == lumivortex::platform::Layer::Background
               ? MonitorMode::Mirror
               : MonitorMode::Primary;
}

}  // namespace

int main(int argc, char** argv) {
    lumivortex::endOnQuitSignals();
    argc = lumivortex::takeThreadOption(argc, argv);
    argc = lumivortex::takeSettingOptions(argc, argv);
    argc = lumivortex::platform::takeDisplayOptions(argc, argv);
    if (lumivortex::platform::displayOptions.layer != lumivortex::platform::Layer::None) lumivortex::keysElsewhere = 1;
    lumivortex::platform::monitorMode = chosenMonitorMode();
    lumivortex::initialiseProgram();
    return lumivortex::hostMain(argc, argv);
}
