// Whether anybody can see the animation's own window. The server tells the
// program's own connection when the window becomes fully covered or visible
// again (VisibilityNotify, selected on the window SDL created), except under
// a compositing manager, where the windows stacked above it tell
// (windows_above.h); its DPMS extension, where there is one, tells the
// monitors' power level, and its screen-saver extension whether its own
// saver blanks the screen, both asked a few times a second. While any of
// them says nobody can see the window the present handler refuses frames,
// so the worker waits and draws nothing until it is seen. Where the
// animation shows in several windows (mirror, span) it is unseen only
// while every one of them is. In a window a host lends us only the power
// state is read.
//
// Window thread only.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <span>

namespace lumivortex::platform::x11 {

// visibility: the state of a VisibilityNotify event (X.h); powerLevel:
// DPMSModeOn ... DPMSModeOff (dpmsconst.h), or none when the server has no
// DPMS. A level unknown to us counts as on. serverSaverOn: the server's own
// screen saver is active (MIT-SCREEN-SAVER), blanking the screen.
bool framesWanted(int visibility, std::optional<int> powerLevel, bool serverSaverOn);

// Starts watching SDL's window (an X11 one; any other is never watched).
void watchWindow(SDL_Window* window);
// Starts reading the power state alone: for a window a host lends us.
void watchPowerState();
void stopWatchingWindow();
// The windows that show the animation too, beside the watched one (X ids
// on our connection, the watched one among them or not), from now on.
void watchAlso(std::span<const Window> windows);

// The watched window's X id on our connection; 0: none is watched.
std::uintptr_t watchedWindow();

// Our connection, which the window thread's wait watches beside SDL's: its
// descriptor (-1 while SDL's window is no X11 one), and whether events were
// already read from it and wait in Xlib's queue, so that no wait is due.
int displayEventsFd();
bool displayEventsQueued();

// Reads what the server told since the last call: the visibility events
// of a watched window and the windows above it when they changed (the
// completions of the window images' puts go to takeImageEvent) and, at
// most a few times a second, the power state.
void readDisplayState();

// The last reading: true also while no window is watched.
bool windowSeen();

}  // namespace lumivortex::platform::x11
