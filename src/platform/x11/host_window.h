// Drawing into a window that a screen-saver host owns (or the root window).
// Nothing of the window is changed: no cursor, no input selected, only its
// exposure and structure events are watched. Frames are shown from images
// of the window's size (shared memory when the server offers it), which
// follow the window's size.
//
// Window thread only. Other threads end its wait through the wake signal
// (wake_signal.h).
#pragma once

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

// Presentation from the window's images (window_images.h): the present
// handler (false: its caller waits for the server), a present made on the
// window thread, an image for the worker to draw a frame into (null when
// none fits), and the whole last frame again (exposure).
bool presentToHostWindow(const PresentRequest& request);
void presentToHostWindowNow(const PresentRequest& request);
std::uint32_t* lendHostWindowImage(int frameWidth, int frameHeight);
void repaintHostWindow();

// Stops drawing (the window itself is the host's) and dispatches Destroy.
void releaseHostWindow();

}  // namespace lumivortex::platform::x11
