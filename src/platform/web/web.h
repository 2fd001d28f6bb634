// The browser backend of platform.h: one canvas, one thread. The page
// program (page_main.cpp) owns the loop: the browser calls it back once per
// display refresh, and it steps frames on this same thread, so nothing here
// ever waits. Presented frames land in a top-down RGBA surface of the frame
// buffer's size, which showPresentedFrame hands to the canvas once per
// callback; the canvas's backing store follows that size and the page's CSS
// scales it to the window. Key and resize events of the browser, and due
// timers, reach the host's window procedure as messages.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace lumivortex::platform::web {

// The size in device pixels of the area the frames fill (the window's CSS
// size times the device pixel ratio, or the size the page was asked for):
// screenWidth and screenHeight answer it.
void setScreenSize(int width, int height);
// The window's size in device pixels, as the canvas covers it.
void measureWindow(int& width, int& height);

// Manual: clockTicks returns a value that only sleepMs advances (a frame's
// work takes no time and the pacing sleep one period, as offscreen); Real
// (the default): the browser's monotonic clock, and sleeps return at once,
// since the page paces frames by the display's callbacks instead.
void setManualClock(bool manual);

// Dispatches the Timer messages of every timer that is due.
void dispatchDueTimers();

// Key and resize events reach the window procedure from now on.
void listenToWindowEvents();

// Hands the last presented frame to the canvas, if one came since the last
// call.
void showPresentedFrame();

// A plain message in the page instead of the animation.
void showPageMessage(const char* text);

}  // namespace lumivortex::platform::web
