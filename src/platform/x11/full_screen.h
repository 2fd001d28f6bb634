// Our full-screen windows (the animation's and the black covers) under a
// window manager. Before a window is mapped it carries the EWMH full-screen
// state and Motif hints without decorations, so that a manager running now
// or started later shows it undecorated over its whole monitor, above any
// panel. Once a manager has adopted a window (it sets WM_STATE on it, which
// our connection hears of), the window's monitor is named to a manager that
// takes such a list (_NET_WM_FULLSCREEN_MONITORS), and the animation's
// window asks for the keyboard: a manager started after the program would
// keep it to itself.
//
// Without a manager none of this changes anything: the windows lie where
// they were made, over their monitors.
//
// Window thread only.
#pragma once

#include <X11/Xlib.h>

#include "platform/x11/monitors.h"

namespace lumivortex::platform::x11 {

// Before mapping `window` (SDL's, its X id), made at `area`; `takesFocus`
// for the animation's window.
void makeFullScreen(Window window, const MonitorArea& area, bool takesFocus);

// The window's monitor has a new place (or the window another monitor): a
// manager moves the window there, or, without one, the window moves itself.
void moveFullScreen(Window window, const MonitorArea& area);

// Before the window is destroyed.
void forgetFullScreen(Window window);

// Takes an event of our connection about one of the windows (false for any
// other).
bool takeFullScreenEvent(const XEvent& event);

}  // namespace lumivortex::platform::x11
