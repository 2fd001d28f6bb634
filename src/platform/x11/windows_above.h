// Whether the windows stacked above ours hide every one of ours that shows
// the animation. Under a compositing manager every window is redirected,
// and the server no longer reports our windows' visibility; the root's
// children above each of our top-level windows (the window manager's
// frame, or ours), in their stacking order and shapes, tell instead. Their changes come as events on the program's own
// connection (SubstructureNotify on the root, StructureNotify on both the
// root and our window, PropertyNotify of the opacity on the windows read),
// which only mark the last reading stale: the windows are read from the
// server again once after such events, never per frame.
//
// Only what surely hides our window counts as covering it: a viewable
// InputOutput window that the window manager stacks (override-redirect
// windows are menus, tooltips, notifications and compositors' own
// windows), without an alpha channel (depth 32) or an opacity below full
// (_NET_WM_WINDOW_OPACITY, on the frame or on the client inside it), each
// by its bounding shape, border included.
//
// Window thread only.
#pragma once

#include <X11/Xlib.h>

#include <span>

namespace lumivortex::platform::x11 {

// Starts watching the windows above `windows`, windows of `display` (again
// when they change).
void watchWindowsAbove(Display* display, std::span<const Window> windows);
void stopWatchingWindowsAbove();

// Marks the reading stale when the event tells of a window's coming, going,
// moving or restacking. Other watches may take the same event.
void noteStackingEvent(const XEvent& event);

// Reads the windows above ours again when the last reading is stale.
void readWindowsAbove();

// The last reading: every watched window is hidden; false while nothing
// is watched, and after a reading that failed (a window went while it was read: its going is an event
// that brings a new reading).
bool hiddenByWindowsAbove();

}  // namespace lumivortex::platform::x11
