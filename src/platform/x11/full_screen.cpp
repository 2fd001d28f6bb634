// Each window made full screen is remembered with its monitor and whether a
// manager has adopted it (WM_STATE normal), so that a manager that comes,
// goes and comes again is answered each time it adopts the window. Every
// request on SDL's windows is made with errors trapped: SDL may destroy a
// window on its own connection before ours hears of it.
#include "platform/x11/full_screen.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

#include "platform/x11/connection.h"

namespace lumivortex::platform::x11 {
namespace {

struct FullScreenWindow {
    Window window;
    MonitorArea area;
    bool takesFocus;
    bool adopted;
};

std::vector<FullScreenWindow> windows;

// A request on the user's behalf (the source a pager gives): the user
// started the animation, and managers refuse the keyboard to an
// application that asks without a recent user action of its own.
constexpr long sourceUser = 2;
// Motif hints: flags (the decorations field is set), functions,
// decorations (none), input mode, status.
constexpr long motifDecorationsSet = 1L << 1;
// ICCCM's WM_STATE: the window is shown by its manager.
constexpr long normalState = 1;

Atom atom(const char* name) { return XInternAtom(connection(), name, False); }

FullScreenWindow* find(Window window) {
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [window](const FullScreenWindow& w) { return w.window == window; });
    return it == windows.end() ? nullptr : &*it;
}

// The first `count` 32-bit items of a property (fewer when it is shorter).
std::vector<unsigned long> readProperty(Window window, Atom property, Atom type, long count) {
    std::vector<unsigned long> items;
    Atom actualType = 0;
    int format = 0;
    unsigned long length = 0, after = 0;
    unsigned char* data = nullptr;
    const bool clean = trapErrors([&] {
        XGetWindowProperty(connection(), window, property, 0, count, False, type, &actualType, &format, &length,
                           &after, &data);
    });
    if (clean && data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + length);
    }
    if (data) XFree(data);
    return items;
}

bool managerSupports(const char* name) {
    Display* display = connection();
    const std::vector<unsigned long> supported =
        readProperty(DefaultRootWindow(display), atom("_NET_SUPPORTED"), XA_ATOM, 1024);
    return std::find(supported.begin(), supported.end(), atom(name)) != supported.end();
}

bool shownByManager(Window window) {
    const Atom state = atom("WM_STATE");
    const std::vector<unsigned long> items = readProperty(window, state, state, 1);
    return !items.empty() && items.front() == normalState;
}

void sendToManager(Window window, const char* message, const long (&data)[5]) {
    Display* display = connection();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(message);
    event.xclient.format = 32;
    std::copy(std::begin(data), std::end(data), event.xclient.data.l);
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

// Top, bottom, left and right edge on the one monitor.
void nameMonitor(const FullScreenWindow& w) {
    const int index = monitorIndexOf(w.area);
    if (index >= 0 && managerSupports("_NET_WM_FULLSCREEN_MONITORS"))
        sendToManager(w.window, "_NET_WM_FULLSCREEN_MONITORS", {index, index, index, index, sourceUser});
}

void onAdopted(const FullScreenWindow& w) {
    nameMonitor(w);
    if (w.takesFocus) sendToManager(w.window, "_NET_ACTIVE_WINDOW", {sourceUser, CurrentTime, 0, 0, 0});
}

}  // namespace

void makeFullScreen(Window window, const MonitorArea& area, bool takesFocus) {
    if (window == 0 || !connection()) return;
    Display* display = connection();
    const bool clean = trapErrors([&] {
        const Atom fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
        XChangeProperty(display, window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullScreen), 1);
        const long motif[5] = {motifDecorationsSet, 0, 0, 0, 0};
        const Atom motifHints = atom("_MOTIF_WM_HINTS");
        XChangeProperty(display, window, motifHints, motifHints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
        selectMoreInput(window, PropertyChangeMask);
    });
    if (clean) windows.push_back({window, area, takesFocus, false});
}

void moveFullScreen(Window window, const MonitorArea& area) {
    FullScreenWindow* w = find(window);
    if (!w) return;
    w->area = area;
    trapErrors([&] {
        XMoveResizeWindow(connection(), window, area.x, area.y, static_cast<unsigned>(area.width),
                          static_cast<unsigned>(area.height));
    });
    if (w->adopted) nameMonitor(*w);
}

void forgetFullScreen(Window window) {
    std::erase_if(windows, [window](const FullScreenWindow& w) { return w.window == window; });
}

bool takeFullScreenEvent(const XEvent& event) {
    if (event.type != PropertyNotify) return false;
    FullScreenWindow* w = find(event.xproperty.window);
    if (!w) return false;
    if (event.xproperty.atom == atom("WM_STATE")) {
        const bool shown = shownByManager(w->window);
        if (shown && !w->adopted) onAdopted(*w);
        w->adopted = shown;
    }
    return true;
}

}  // namespace lumivortex::platform::x11
