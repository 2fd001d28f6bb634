// State the SDL backend's modules share. Everything here belongs to the
// window (main) thread unless it is atomic.
#pragma once

#include <SDL.h>

#include <atomic>
#include <vector>

#include "platform/common/cross_thread_calls.h"
#include "platform/monitor_views.h"
#include "platform/platform.h"

namespace lumivortex::platform::sdl {

extern SDL_Window* window;        // the host window; null before creation and after destruction
extern WindowProc windowProc;     // the host's procedure (also used by the preview window)
// Black windows over the monitors beside the popup's; their keys and close
// request count as the host window's.
extern std::vector<SDL_Window*> coverWindows;
SDL_Window* coverWindowWithId(Uint32 windowId);  // null: not a cover window
void paintCoverWindow(SDL_Window* cover);
extern std::atomic<Uint32> wakeEventType;   // "cross-thread calls are waiting"
extern std::atomic<Uint32> timerEventType;  // a window timer fired

// How other threads' calls are handled on the window thread.
extern const CallHandlers callHandlers;
// Window thread: an image for the worker to draw a frame into, or null.
std::uint32_t* lendFrameImageHere(int width, int height);
// A box shown on the window thread, without a parent window.
void showBox(const BoxRequest& request);

// Calls the host's procedure, if one is registered.
long dispatch(Message& message);
inline long dispatch(MessageType type, std::uint32_t wParam = 0, std::uint32_t lParam = 0) {
    Message message{type, wParam, lParam};
    return dispatch(message);
}

// Destroys the host window (or the preview child) and dispatches Destroy.
void destroyWindow();

// Asks the window thread's event wait to return.
void wakeWindowThread();

// Every monitor's area on the screen, the primary first (the server's
// monitor list, else SDL's displays), as last read; empty without a display.
std::vector<SDL_Rect> monitorAreas();
// Reads them again from the server.
std::vector<SDL_Rect> readMonitorAreas();
// The frame and what each of those monitors shows of it, in the monitor
// mode chosen (monitor_views.h).
const FrameLayout& frameLayout();

// The size the window's images take: the layout's frame while the windows
// show views, else the window's own.
SDL_Point imageSize();

// Mirror and span: the popup's windows (its own on the primary monitor, the
// covers on the others) show their views of one frame.
bool showsViews();

// The monitors changed: the popup and the covers take their new places
// (and, showing views, the frame the layout's size).
void followMonitors();
// SDL's window has a new size.
void windowSizeChanged(int width, int height);

// The window thread is the one that called initialise().
void becomeWindowThread();
bool onWindowThread();

}  // namespace lumivortex::platform::sdl
