// Host window: frames are shown from images the size of the window
// (window_images.h), put into it on the program's own connection, which
// also brings the completions of those puts. The wait for events polls the
// X connection and the wake signal that other threads raise when they queue
// a call for the window thread.
#include "platform/x11/host_window.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>

#include "platform/common/wake_signal.h"
#include "platform/x11/connection.h"
#include "platform/x11/window_images.h"

namespace lumivortex::platform::x11 {
namespace {

Display* display = nullptr;
Window target = 0;
std::atomic<bool> active{false};
int width = 0, height = 0;
WindowProc hostProc = nullptr;

void dispatchToHost(MessageType type, std::uint32_t lParam = 0) {
    Message message{type, 0, lParam};
    if (hostProc) hostProc(message);
}

void handleEvent(const XEvent& event) {
    switch (event.type) {
    case Expose:
        if (event.xexpose.window == target && event.xexpose.count == 0) dispatchToHost(MessageType::Paint);
        break;
    case ConfigureNotify: {
        const XConfigureEvent& c = event.xconfigure;
        if (c.window != target || (c.width == width && c.height == height)) break;
        width = c.width;
        height = c.height;
        dispatchToHost(MessageType::Size, packSize(width, height));
        break;
    }
    case DestroyNotify:
        // The host took its window away: as a close request.
        if (event.xdestroywindow.window == target) dispatchToHost(MessageType::Close);
        break;
    default:
        takeImageEvent(event);
        break;
    }
}

}  // namespace

bool createHostWindow(std::uintptr_t window, WindowProc proc) {
    XWindowAttributes attributes;
    if (active || !queryWindow(window, attributes)) return false;
    display = connection();
    target = window == 0 ? DefaultRootWindow(display) : static_cast<Window>(window);
    width = attributes.width;
    height = attributes.height;
    if (!openWakeSignal() || !startHostImages(target, attributes.visual, attributes.depth, width, height)) return false;
    // Exposure and structure only: the host keeps the input. A window that
    // vanished meanwhile ends the program at the next request.
    XSelectInput(display, target, ExposureMask | StructureNotifyMask);
    XSync(display, False);
    hostProc = proc;
    active = true;
    return true;
}

bool hostWindowActive() { return active.load(); }

void handleHostWindowEvents(int timeoutMs) {
    XFlush(display);
    if (XPending(display) == 0) {
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeSignalFd(), POLLIN, 0}};
        poll(fds, 2, timeoutMs);
    }
    takeWakeSignal();
    // XPending reads the connection: a server that went away ends the
    // program here, through the quiet handler.
    while (active && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handleEvent(event);
    }
}

bool presentToHostWindow(const PresentRequest& request) { return presentIntoImages(request, width, height); }

void presentToHostWindowNow(const PresentRequest& request) { presentIntoImagesNow(request, width, height); }

std::uint32_t* lendHostWindowImage(int frameWidth, int frameHeight) {
    return active ? lendImage(frameWidth, frameHeight, width, height) : nullptr;
}

void repaintHostWindow() {
    if (active) repaintFromImages();
}

void releaseHostWindow() {
    if (!active) return;
    active = false;
    stopImages();
    target = 0;
    XFlush(display);
    dispatchToHost(MessageType::Destroy);
}

}  // namespace lumivortex::platform::x11
