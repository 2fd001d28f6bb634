// Presents into the window: our own images (x11/window_images.h) or SDL's
// window surface, into which a bottom-up frame buffer rectangle is copied.
#pragma once

#include <SDL.h>

#include "platform/common/cross_thread_calls.h"

namespace lumivortex::platform::sdl {

// Window thread. Copies the request's rectangle, clipped to the buffer and
// the window, into the window surface the right way up. Returns the copied
// rectangle (empty when nothing was copied); the caller shows it with
// showSurfaceRect once the buffer's owner may go on.
SDL_Rect copyToWindowSurface(const PresentRequest& request);
void showSurfaceRect(const SDL_Rect& rect);

// The cross-thread call handlers of a present: the copy, taken at once
// unless nobody can see the window or our images wait for the server, then
// showing it once the caller was released.
bool copyPresentedFrame(const PresentRequest& request);
void showPresentedFrame();

}  // namespace lumivortex::platform::sdl
