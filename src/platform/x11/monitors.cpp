// XRRGetMonitors on the program's own connection, active monitors only;
// RandR's screen, output and CRTC change events mark the layout changed.
#include "platform/x11/monitors.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <utility>

#include "platform/x11/connection.h"

namespace lumivortex::platform::x11 {
namespace {

// Stays -1 until watchMonitors selects RandR input; while it does, takeMonitorEvent returns false
// for every event, so the caller's other handlers see them all.
int randrEventBase = -1;  // -1: not watched
bool changed = false;

// XRRGetMonitors needs RandR 1.5: version 1.4 fails this test and 2.0 passes. `eventBase` is
// filled by the query and used only by watchMonitors.
bool hasMonitorList(Display* display, int& eventBase) {
    int errorBase = 0, major = 0, minor = 0;
    return display && XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 5));
}

// Active monitors in the server's order.
std::vector<MonitorArea> serverMonitors(std::vector<bool>& primary) {
    std::vector<MonitorArea> list;
    Display* display = connection();
    int eventBase = 0;
    if (!hasMonitorList(display, eventBase)) return list;
    int count = 0;
    // True asks for active monitors only; the returned array is freed below with XRRFreeMonitors.
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!info) return list;
    for (int i = 0; i < count; ++i) {
        // A monitor of zero size is skipped, but the others keep `i`, their place in the server's
        // list, so indices may leave gaps; `primary` gets one entry per kept monitor and stays
        // parallel to `list`.
        if (info[i].width <= 0 || info[i].height <= 0) continue;
        list.push_back({info[i].x, info[i].y, info[i].width, info[i].height, i});
        primary.push_back(info[i].primary != 0);
    }
    XRRFreeMonitors(info);
    return list;
}

bool sameArea(const MonitorArea& a, const MonitorArea& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

std::vector<MonitorArea> monitors() {
    std::vector<bool> marked;
    std::vector<MonitorArea> list = serverMonitors(marked);
    // Place of the first monitor marked primary, or list.size() when none is. For example, marks
    // [false, false, true] give 2, and the rotate below turns [A, B, C] into [C, A, B].
    auto primary = std::find(marked.begin(), marked.end(), true) - marked.begin();
    // No primary mark: the monitor at the origin is taken. With none there either, `primary` stays
    // list.size(), nothing is rotated, and the first listed leads.
    if (primary == static_cast<std::ptrdiff_t>(list.size())) {
        primary = std::find_if(list.begin(), list.end(), [](const MonitorArea& m) { return m.x == 0 && m.y == 0; }) -
                  list.begin();
    }
    // The primary to the front; the others keep their order.
    if (primary < static_cast<std::ptrdiff_t>(list.size()))
        std::rotate(list.begin(), list.begin() + primary, list.begin() + primary + 1);
    return list;
}

// Compares position and size only, not the index, and asks the server again on each call. The
// result is the server's index, not a place in monitors()'s reordered list.
int monitorIndexOf(const MonitorArea& area) {
    std::vector<bool> marked;
    for (const MonitorArea& m : serverMonitors(marked))
        if (sameArea(m, area)) return m.index;
    return -1;
}

void watchMonitors() {
    Display* display = connection();
    int eventBase = 0;
    // A second call returns here once the base is set. Without RandR 1.5 nothing is selected and
    // the base stays -1.
    if (randrEventBase >= 0 || !hasMonitorList(display, eventBase)) return;
    XRRSelectInput(display, DefaultRootWindow(display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    randrEventBase = eventBase;
}

bool takeMonitorEvent(const XEvent& event) {
    if (randrEventBase < 0) return false;
    // Screen changes come at the base itself; CRTC and output changes come as RRNotify at base +
    // 1, and both count as a layout change.
    if (event.type == randrEventBase + RRScreenChangeNotify) {
        XEvent copy = event;  // Xlib's screen size follows the event
        XRRUpdateConfiguration(&copy);
    } else if (event.type != randrEventBase + RRNotify) {
        return false;
    }
    changed = true;
    return true;
}

// Reads and clears the flag: after one event, two calls give true, then false.
bool monitorsChanged() { return std::exchange(changed, false); }

}  // namespace lumivortex::platform::x11
