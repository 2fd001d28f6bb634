// Display watch: the visibility events of the watched window come on the
// program's own connection (SDL's connection selects none), which the
// window thread's loop waits on beside SDL's and drains after every wait,
// together with the completions of the window images' puts
// (window_images.h), the changes of the monitors (monitors.h) and what
// window managers do with our full-screen windows (full_screen.h); the DPMS
// power level is a round trip, so it is asked at most every quarter second.
// Both readings feed framesWanted, which the present handler asks through
// windowSeen.
// platform.h before Xlib, whose None macro would clash with its enumerators.
#include "platform/platform.h"
#include "platform/x11/display_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include <chrono>

#include "platform/x11/connection.h"
#include "platform/x11/full_screen.h"
#include "platform/x11/monitors.h"
#include "platform/x11/sdl_window.h"
#include "platform/x11/window_images.h"

namespace lumivortex::platform::x11 {
namespace {

constexpr auto powerQueryInterval = std::chrono::milliseconds(250);

Display* display = nullptr;
Window watched = 0;  // 0: no window is watched
bool hasDpms = false;
int visibility = VisibilityUnobscured;
std::optional<int> powerLevel;
std::chrono::steady_clock::time_point nextPowerQuery{};

void readEvents() {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == VisibilityNotify && event.xvisibility.window == watched) visibility = event.xvisibility.state;
        else if (!takeImageEvent(event) && !takeMonitorEvent(event)) takeFullScreenEvent(event);
    }
}

void readPowerLevel() {
    const auto now = std::chrono::steady_clock::now();
    if (!hasDpms || now < nextPowerQuery) return;
    nextPowerQuery = now + powerQueryInterval;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    if (DPMSInfo(display, &level, &enabled)) powerLevel = level;
}

}  // namespace

bool framesWanted(int windowVisibility, std::optional<int> monitorPower) {
    if (windowVisibility == VisibilityFullyObscured) return false;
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
    int eventBase = 0, errorBase = 0;
    hasDpms = DPMSQueryExtension(display, &eventBase, &errorBase);
}

void stopWatchingWindow() {
    watched = 0;
    hasDpms = false;
    visibility = VisibilityUnobscured;
    powerLevel.reset();
    nextPowerQuery = {};
}

void readDisplayState() {
    if (!display) return;
    readEvents();
    readPowerLevel();
}

std::uintptr_t watchedWindow() { return watched; }

int displayEventsFd() { return display ? ConnectionNumber(display) : -1; }

bool displayEventsQueued() { return display && XEventsQueued(display, QueuedAlready) > 0; }

bool windowSeen() { return framesWanted(visibility, powerLevel); }

}  // namespace lumivortex::platform::x11
