// Display watch: the visibility events of the watched window (and of the
// other windows that show the animation) come on the program's own
// connection (SDL's connection selects none), which the window thread's
// loop waits on beside SDL's and drains after every wait, together with
// the events of the windows above them (windows_above.h), the
// completions of the window images' puts (window_images.h), the changes of
// the monitors (monitors.h) and what window managers do with our
// full-screen windows (full_screen.h); the power state (the DPMS level and
// whether the server's screen saver is on) is two round trips, so it is
// asked at most every quarter second. The readings, with the least
// obscured window's visibility, feed framesWanted; the present handler asks
// windowSeen, which also asks whether the windows above hide all of ours. A host's window has its own loop, which reads our
// connection's events itself: there only the power state is read.
// platform.h before Xlib, whose None macro would clash with its enumerators.
#include "platform/platform.h"
#include "platform/x11/display_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/x11/connection.h"
#include "platform/x11/full_screen.h"
#include "platform/x11/monitors.h"
#include "platform/x11/sdl_window.h"
#include "platform/x11/window_images.h"
#include "platform/x11/windows_above.h"

namespace lumivortex::platform::x11 {
namespace {

constexpr auto powerQueryInterval = std::chrono::milliseconds(250);

struct ShowingWindow {
    Window window;
    int visibility = VisibilityUnobscured;
};

Display* display = nullptr;
Window watched = 0;  // 0: no window is watched
std::vector<ShowingWindow> showing;  // the watched window first
bool hasDpms = false;
bool hasServerSaver = false;
std::optional<int> powerLevel;
bool serverSaverOn = false;
std::chrono::steady_clock::time_point nextPowerQuery{};

void noteVisibility(const XVisibilityEvent& event) {
    for (ShowingWindow& w : showing)
        if (w.window == event.window) w.visibility = event.state;
}

// The least obscured of the windows (Unobscured < PartiallyObscured < FullyObscured).
int bestVisibility() {
    if (showing.empty()) return VisibilityUnobscured;
    int best = VisibilityFullyObscured;
    for (const ShowingWindow& w : showing) best = std::min(best, w.visibility);
    return best;
}

std::vector<Window> showingIds() {
    std::vector<Window> ids;
    for (const ShowingWindow& w : showing) ids.push_back(w.window);
    return ids;
}

void readEvents() {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        noteStackingEvent(event);
        if (event.type == VisibilityNotify) noteVisibility(event.xvisibility);
        else if (!takeImageEvent(event) && !takeMonitorEvent(event)) takeFullScreenEvent(event);
    }
}

// An external saver (a client's window the server shows as its saver) is
// a window like any other, judged by its visibility; the server's own
// saver blanks the screen or covers it with a pattern.
bool serverSaverBlanks() {
    XScreenSaverInfo info{};
    return XScreenSaverQueryInfo(display, DefaultRootWindow(display), &info) && info.state == ScreenSaverOn &&
           info.kind != ScreenSaverExternal;
}

void readPowerState() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPowerQuery) return;
    nextPowerQuery = now + powerQueryInterval;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    if (hasDpms && DPMSInfo(display, &level, &enabled)) powerLevel = level;
    if (hasServerSaver) serverSaverOn = serverSaverBlanks();
}

void findPowerExtensions() {
    int eventBase = 0, errorBase = 0;
    hasDpms = DPMSQueryExtension(display, &eventBase, &errorBase);
    hasServerSaver = XScreenSaverQueryExtension(display, &eventBase, &errorBase);
}

}  // namespace

bool framesWanted(int windowVisibility, std::optional<int> monitorPower, bool saverOn) {
    if (windowVisibility == VisibilityFullyObscured || saverOn) return false;
    if (!monitorPower) return true;
    switch (*monitorPower) {
        case DPMSModeStandby:
        case DPMSModeSuspend:
        case DPMSModeOff: return false;
        default: return true;
    }
}

void watchWindow(SDL_Window* window) {
    const Window target = xWindowOf(window);
    display = target ? connection() : nullptr;
    if (!display) return;
    // The window is SDL's, made on SDL's connection: should ours not find
    // it, the window only goes unwatched.
    if (!trapErrors([&] { selectMoreInput(target, VisibilityChangeMask); })) return;
    watched = target;
    showing = {{target}};
    watchWindowsAbove(display, showingIds());
    findPowerExtensions();
}

void watchPowerState() {
    display = connection();
    if (display) findPowerExtensions();
}

void watchAlso(std::span<const Window> windows) {
    if (!watched) return;
    std::vector<ShowingWindow> now{showing.front()};
    for (const Window window : windows) {
        if (window == watched) continue;
        const auto known = std::find_if(showing.begin(), showing.end(),
                                        [window](const ShowingWindow& w) { return w.window == window; });
        if (known != showing.end()) now.push_back(*known);
        else if (trapErrors([&] { selectMoreInput(window, VisibilityChangeMask); })) now.push_back({window});
    }
    showing = std::move(now);
    watchWindowsAbove(display, showingIds());
}

void stopWatchingWindow() {
    stopWatchingWindowsAbove();
    display = nullptr;
    watched = 0;
    showing.clear();
    hasDpms = false;
    hasServerSaver = false;
    powerLevel.reset();
    serverSaverOn = false;
    nextPowerQuery = {};
}

void readDisplayState() {
    if (!display) return;
    if (watched) {
        readEvents();
        readWindowsAbove();
    }
    readPowerState();
}

std::uintptr_t watchedWindow() { return watched; }

int displayEventsFd() { return display ? ConnectionNumber(display) : -1; }

bool displayEventsQueued() { return display && XEventsQueued(display, QueuedAlready) > 0; }

bool windowSeen() { return framesWanted(bestVisibility(), powerLevel, serverSaverOn) && !hiddenByWindowsAbove(); }

}  // namespace lumivortex::platform::x11
