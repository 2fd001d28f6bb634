// One Display for the process's own X work; errors either trapped (between
// beginTrap and endTrap, on the window thread) or the end of the program.
// platform.h before Xlib, whose None macro would clash with its enumerators.
#include "platform/platform.h"
#include "platform/x11/connection.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace lumivortex::platform::x11 {
namespace {

// Window ids of the core protocol have 29 bits; larger numbers would be
// truncated to some other window on the wire.
constexpr std::uintptr_t largestWindowId = 0x1fffffff;

Display* display = nullptr;
std::atomic<bool> trapping{false};
std::atomic<bool> trapped{false};

int onXError(Display*, XErrorEvent*) {
    if (!trapping.load()) endQuietly();
    trapped = true;
    return 0;
}

int onXIOError(Display*) { endQuietly(); }

}  // namespace

void endQuietly() {
    std::fflush(nullptr);
    std::_Exit(0);
}

void installQuietErrorHandlers() {
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);
}

Display* connection() {
    if (display) return display;
    installQuietErrorHandlers();
    display = XOpenDisplay(nullptr);
    return display;
}

void beginTrap() {
    trapped = false;
    trapping = true;
}

bool endTrap() {
    XSync(display, False);
    trapping = false;
    return !trapped.load();
}

bool queryWindow(std::uintptr_t window, XWindowAttributes& attributes) {
    if (window > largestWindowId || !connection()) return false;
    const Window target = window == 0 ? DefaultRootWindow(display) : static_cast<Window>(window);
    Status ok = 0;
    const bool clean = trapErrors([&] { ok = XGetWindowAttributes(display, target, &attributes); });
    return ok && clean;
}

void selectMoreInput(Window window, long mask) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes))
        XSelectInput(display, window, attributes.your_event_mask | mask);
}

}  // namespace lumivortex::platform::x11

namespace lumivortex::platform {

bool clientSize(std::uintptr_t window, int& width, int& height) {
    XWindowAttributes attributes;
    if (!x11::queryWindow(window, attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

}  // namespace lumivortex::platform
