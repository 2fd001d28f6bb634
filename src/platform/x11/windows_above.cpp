// Windows above ours: an event of the watch marks the reading stale (so
// does a change of opacity of a window that was read); the next
// readWindowsAbove asks the server, for each of our windows until one is
// seen, its place on the screen, the root's children in stacking order
// (bottom first) and, for each child above its top-level window that could
// hide it, its attributes, opacity and shape rectangles, and hands the
// rectangles to hiddenUnder (covered_area.h). Every request of a reading
// is trapped: a window may go at any moment.
// platform.h before Xlib, whose None macro would clash with its enumerators.
#include "platform/platform.h"
#include "platform/x11/windows_above.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/x11/connection.h"
#include "platform/x11/covered_area.h"

namespace lumivortex::platform::x11 {
namespace {

constexpr long watchedOnRoot = SubstructureNotifyMask | StructureNotifyMask;
constexpr long watchedOnOurs = StructureNotifyMask;
constexpr unsigned long fullOpacity = 0xffffffffUL;
constexpr int argbDepth = 32;

Display* display = nullptr;
std::vector<Window> ours;
Window root = 0;
Atom opacityAtom = 0;
bool hasShape = false;
bool stale = false;
bool hidden = false;
std::vector<Area> covers;  // kept between readings, so its storage is reused

// The root's child that holds `window`: the window manager's frame, or the
// window itself when nobody reparented it; 0 when it cannot be found.
Window topLevelOf(Window window) {
    for (;;) {
        Window rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &rootOfTree, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == rootOfTree) return window;
        if (parent == 0) return 0;
        window = parent;
    }
}

// Our window's rectangle on the root.
std::optional<Area> areaOf(Window window) {
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        return std::nullopt;
    return Area{x, y, attributes.width, attributes.height};
}

std::optional<Area> rootArea() {
    Window rootOfTree = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, root, &rootOfTree, &x, &y, &width, &height, &border, &depth)) return std::nullopt;
    return Area{0, 0, static_cast<int>(width), static_cast<int>(height)};
}

// Below full opacity by the window's own word; a property of another type
// or size says nothing. Its changes are events from now on (the only ones
// we select on other clients' windows).
bool translucent(Window window) {
    selectMoreInput(window, PropertyChangeMask);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, opacityAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) != Success)
        return false;
    const bool below =
        data && format == 32 && items == 1 && (*reinterpret_cast<unsigned long*>(data) & fullOpacity) < fullOpacity;
    if (data) XFree(data);
    return below;
}

// A top-level window's opacity is its own or, where the window manager
// does not copy it to its frame, that of the client inside the frame.
bool translucentWithClient(Window top) {
    if (translucent(top)) return true;
    Window rootOfTree = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, top, &rootOfTree, &parent, &children, &count)) return false;
    bool any = false;
    for (unsigned i = 0; i < count && !any; ++i) any = translucent(children[i]);
    if (children) XFree(children);
    return any;
}

// A child of the root's rectangle, border included.
Area outerArea(const XWindowAttributes& a) {
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

// Could hide `window`: stacked by the window manager, shown, opaque, over
// some part of it. The opacity, a few round trips, is asked last.
bool mayHide(Window candidate, const XWindowAttributes& a, Area window) {
    return a.map_state == IsViewable && a.c_class == InputOutput && !a.override_redirect && a.depth != argbDepth &&
           !isEmpty(overlapOf(outerArea(a), window)) && !translucentWithClient(candidate);
}

// The window's bounding shape as rectangles on the root: its border
// rectangle, or the rectangles of a shape of its own.
void addCovers(Window window, const XWindowAttributes& a) {
    if (!hasShape) {
        covers.push_back(outerArea(a));
        return;
    }
    const int border = a.border_width;
    int count = 0, ordering = 0;
    XRectangle* pieces = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    // Shape rectangles are relative to the window's inside corner.
    for (int i = 0; i < count; ++i)
        covers.push_back({a.x + border + pieces[i].x, a.y + border + pieces[i].y, pieces[i].width, pieces[i].height});
    if (pieces) XFree(pieces);
}

// The opaque windows stacked above `top` (a child of the root) that reach
// over `window` into covers.
void collectCoversAbove(Window top, Area window) {
    Window rootOfTree = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootOfTree, &parent, &children, &count)) return;
    bool above = false;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (above && XGetWindowAttributes(display, children[i], &attributes) &&
            mayHide(children[i], attributes, window))
            addCovers(children[i], attributes);
        above = above || children[i] == top;
    }
    if (children) XFree(children);
}

// False also when the window could not be read.
bool readHidden(Window ourWindow) {
    covers.clear();
    const Window top = topLevelOf(ourWindow);
    const std::optional<Area> window = areaOf(ourWindow), screen = rootArea();
    if (!top || !window || !screen) return false;
    collectCoversAbove(top, *window);
    return hiddenUnder(*window, *screen, covers);
}

}  // namespace

void watchWindowsAbove(Display* connectionOfWindow, std::span<const Window> windows) {
    display = connectionOfWindow;
    ours.assign(windows.begin(), windows.end());
    root = DefaultRootWindow(display);
    opacityAtom = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
    int eventBase = 0, errorBase = 0;
    hasShape = XShapeQueryExtension(display, &eventBase, &errorBase);
    trapErrors([] {
        selectMoreInput(root, watchedOnRoot);
        for (const Window window : ours) selectMoreInput(window, watchedOnOurs);
    });
    stale = true;
}

void stopWatchingWindowsAbove() {
    display = nullptr;
    ours.clear();
    root = 0;
    stale = hidden = false;
    covers.clear();
}

void noteStackingEvent(const XEvent& event) {
    switch (event.type) {
        case CreateNotify:
        case DestroyNotify:
        case MapNotify:
        case UnmapNotify:
        case ConfigureNotify:
        case CirculateNotify:
        case ReparentNotify:
        case GravityNotify: stale = true; break;
        case PropertyNotify: stale = stale || event.xproperty.atom == opacityAtom; break;
        default: break;
    }
}

void readWindowsAbove() {
    if (!display || !stale) return;
    stale = false;
    bool all = false;
    hidden = !ours.empty() && trapErrors([&] { all = std::all_of(ours.begin(), ours.end(), readHidden); }) && all;
}

bool hiddenByWindowsAbove() { return hidden; }

}  // namespace lumivortex::platform::x11
