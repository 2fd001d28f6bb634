// XRRGetMonitors on the program's own connection, active monitors only.
#include "platform/x11/monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "platform/x11/connection.h"

namespace lumivortex::platform::x11 {

std::vector<MonitorArea> monitors() {
    std::vector<MonitorArea> list;
    Display* display = connection();
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!display || !XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
        return list;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!info) return list;
    std::vector<bool> marked;
    for (int i = 0; i < count; ++i) {
        if (info[i].width <= 0 || info[i].height <= 0) continue;
        list.push_back({info[i].x, info[i].y, info[i].width, info[i].height});
        marked.push_back(info[i].primary != 0);
    }
    XRRFreeMonitors(info);
    auto primary = std::find(marked.begin(), marked.end(), true) - marked.begin();
    if (primary == static_cast<std::ptrdiff_t>(list.size())) {
        primary = std::find_if(list.begin(), list.end(), [](const MonitorArea& m) { return m.x == 0 && m.y == 0; }) -
                  list.begin();
    }
    // The primary to the front; the others keep their order.
    if (primary < static_cast<std::ptrdiff_t>(list.size()))
        std::rotate(list.begin(), list.begin() + primary, list.begin() + primary + 1);
    return list;
}

}  // namespace lumivortex::platform::x11
