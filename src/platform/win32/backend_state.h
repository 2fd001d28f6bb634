// State the Win32 backend's modules share. The host window belongs to the
// window (main) thread; other threads reach it only through calls sent to
// its procedure (SendMessageW), which Windows runs on the window thread
// and which return 0 at once when the window is gone. The one exception is
// a backing store released while the worker draws into it (see
// presentation.cpp), which either side may free, under a lock.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/monitor_views.h"
#include "platform/platform.h"
#include "platform/win32/frame_views.h"
#include "platform/present_parts.h"

namespace lumivortex::platform::win32 {

extern std::atomic<HWND> hostWindow;  // null before creation and after destruction
extern WindowProc windowProc;         // the host's procedure
extern HDC paintContext;              // inside a Paint: the context BeginPaint gave

// A call another thread makes on the window thread.
struct CrossThreadCall {
    enum class Kind { Dispatch, Present, LendImage, SetTimer, KillTimer } kind;
    const Message* message = nullptr;          // Dispatch
    const PresentRequest* present = nullptr;   // Present
    unsigned timerId = 0, periodMs = 0;        // SetTimer, KillTimer
    int width = 0, height = 0;                 // LendImage
};
// Sends the call to the window thread and waits for it; 0 when no window
// exists. The result is the call's: a lent image's address, a present's
// presentRefused.
LRESULT callOnWindowThread(const CrossThreadCall& call);
bool onWindowThread();

// Calls the host's procedure, if one is registered.
long dispatch(Message& message);

// Presentation (presentation.cpp): the window's copy of the last frame,
// which a frame that sets every pixel is drawn into directly.
void createBackingStore(int width, int height);
void releaseBackingStore();
// Window thread. The result of a present nobody could see: nothing was
// drawn or shown, and its caller is to wait and offer it again.
inline constexpr LRESULT presentRefused = 2;
LRESULT present(const PresentRequest& request, bool releaseCaller);
std::uint32_t* lendBackingStore(int width, int height);

// Frame views (frame_views.cpp), window thread: what each window shows of
// the frame, in the pixels of the window's copy of it.
struct FrameView {
    HWND window = nullptr;
    bool shows = false;          // false: the window stays black
    RECT source{};               // stretched over the whole client area
    int width = 0, height = 0;   // the client area
};
extern std::vector<FrameView> frameViews;

MonitorList listMonitors();
// The layout of the monitor mode over the monitors.
FrameLayout layoutOf(const MonitorList& monitors);
// Full screen, after the host window was placed on the primary monitor: the
// other monitors' windows and every window's part of a width x height frame.
void showFrameOnEveryMonitor(HWND host, const MonitorList& monitors, int width, int height);
// The host window shows a width x height frame 1:1.
void showFrameInHostWindow(HWND host, int width, int height);
// Draws on `context` what `window` shows.
void drawViewsOf(HWND window, HDC context);
// While any window showing the frame can be seen, a present is worth it.
bool frameCanBeSeen();
// Presentation: draws the view on `context` when the rectangle `changed` of
// the window's copy of the frame reaches into what it shows: 1:1 only that
// part, stretched the whole view.
void drawView(HDC context, const FrameView& view, const RECT& changed);

// Visibility (visibility.cpp). Window thread: the display power watch of
// the host window, its notifications, and whether a frame can be seen now.
void watchDisplayPower(HWND window);
void stopWatchingDisplayPower();
void noteDisplayPower(WPARAM event, LPARAM data);
bool windowCanBeSeen(HWND window);
// Any thread: ends the wait of a refused present early (the window may be
// seen again, or is going).
void wakePresenter();
// The presenting thread, after a refused present: waits until the window
// thread wants to look again.
void waitToBeSeenAgain();

// "Window handle as the command line writes it" -> HWND: handles are 32-bit
// values, sign-extended on 64-bit Windows.
HWND handleFromValue(std::uintptr_t value);

std::wstring widen(const std::string& utf8);
HINSTANCE programInstance();

}  // namespace lumivortex::platform::win32
