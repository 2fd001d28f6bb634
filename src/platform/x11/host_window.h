// Drawing into a window that a screen-saver host owns (or the root window).
// Nothing of the window is changed: no cursor, no input selected, only its
// exposure and structure events are watched. Frames are copied into an image
// of the window's size (shared memory when the server offers it) and put
// into the window; the image follows the window's size.
//
// Window thread only, except wakeHostWindowLoop.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/common/cross_thread_calls.h"

namespace lumivortex::platform::x11 {

// Starts drawing into `window` (0: the root window). False when it does not
// exist or cannot be drawn into.
bool createHostWindow(std::uintptr_t window, WindowProc proc);
bool hostWindowActive();

// Waits up to `timeoutMs` for X events or a wake-up, then dispatches what
// arrived: Paint on exposure, Size when the window's size changed, Close
// when the window was destroyed.
void handleHostWindowEvents(int timeoutMs);
// Any thread: ends the current wait of handleHostWindowEvents.
void wakeHostWindowLoop();

// Presentation: the request's rectangle, clipped, into the image (the caller
// may then reuse its buffer); then the copied rectangle into the window.
SDL_Rect copyToHostWindow(const PresentRequest& request);
void showHostWindowRect(const SDL_Rect& rect);
// The whole last frame again (exposure).
void repaintHostWindow();

// Stops drawing (the window itself is the host's) and dispatches Destroy.
void releaseHostWindow();

}  // namespace lumivortex::platform::x11
