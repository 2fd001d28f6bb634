// The monitors of the screen, as the X server's RandR extension describes
// them (version 1.5 monitors: one per active output, or as the user defined
// them), primary first.
#pragma once

#include <vector>

namespace lumivortex::platform::x11 {

struct MonitorArea {
    int x, y, width, height;
};

// Primary first: the monitor marked primary, else the one at the screen's
// origin, else the first listed. Empty when the server offers no monitor
// list (no RandR 1.5) or no display can be reached.
std::vector<MonitorArea> monitors();

}  // namespace lumivortex::platform::x11
