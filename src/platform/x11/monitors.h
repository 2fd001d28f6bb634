// The monitors of the screen, as the X server's RandR extension describes
// them (version 1.5 monitors: one per active output, or as the user defined
// them), primary first, and the changes of that layout (a new mode, a
// monitor added or removed), which the server tells our connection.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace lumivortex::platform::x11 {

struct MonitorArea {
    int x, y, width, height;
    int index = -1;  // place in the server's list, which Xinerama numbers alike; -1: unknown
};

// Primary first: the monitor marked primary, else the one at the screen's
// origin, else the first listed. Empty when the server offers no monitor
// list (no RandR 1.5) or no display can be reached.
std::vector<MonitorArea> monitors();

// The server's index of the monitor that covers exactly `area`; -1: none.
int monitorIndexOf(const MonitorArea& area);

// From now on the server tells our connection when the layout changes;
// takeMonitorEvent takes those events (false for any other) and
// monitorsChanged says, once, that one came.
void watchMonitors();
bool takeMonitorEvent(const XEvent& event);
bool monitorsChanged();

}  // namespace lumivortex::platform::x11
