// Which monitor gets a window full screen, and what each of those windows
// shows of the frame: the monitor mode's layout (monitor_views.h) over the
// monitors Windows lists, with each part in the pixels of the frame the
// program actually draws. Kept free of Windows calls so the cases can be
// checked without the monitors.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/monitor_views.h"

namespace lumivortex::platform::win32 {

// Monitors in desktop coordinates, `primary` indexing them; never empty.
struct MonitorList {
    std::vector<MonitorRect> rects;
    std::size_t primary = 0;
};

// A window on monitor `monitor` showing view.source of the frame stretched
// over the whole monitor (or black).
struct PlannedView {
    std::size_t monitor = 0;
    MonitorView view;
    bool operator==(const PlannedView&) const = default;
};

// The primary monitor's window first. A monitor inside the primary one
// (Wine lists a mirrored monitor at the same place) gets no window: above
// the primary one's, it would hide the animation there. The parts are
// scaled from the layout's frame to a frame of width x height, which is the
// layout's unless the frame had to be smaller.
std::vector<PlannedView> planFrameViews(MonitorMode mode, const MonitorList& monitors, int width, int height);

}  // namespace lumivortex::platform::win32
