// Host window: one XImage the size of the window. A present copies the
// frame's rows (bottom-up in memory) into the image top-down, then puts the
// rectangle; with shared memory the put is synchronous (XSync) so the next
// copy never races the server's read. The rows are copied in parts on the
// host's part runner when it gave one (present_parts.h). The wait for events
// polls the X connection and an eventfd that other threads write to when
// they queue a call for the window thread.
#include "platform/x11/host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/present_parts.h"
#include "platform/x11/connection.h"
#include "platform/x11/visual_pixels.h"

namespace lumivortex::platform::x11 {
namespace {

struct FrameImage {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
};

Display* display = nullptr;
Window target = 0;
std::atomic<bool> active{false};
GC gc = nullptr;
Visual* visual = nullptr;
int depth = 0;
int width = 0, height = 0;
FrameImage frame;
WindowProc hostProc = nullptr;
int wakeFd = -1;

void dispatchToHost(MessageType type, std::uint32_t lParam = 0) {
    Message message{type, 0, lParam};
    if (hostProc) hostProc(message);
}

// Shared memory: attached by the server, then marked for removal at once,
// so no segment outlives the process however it ends.
bool createSharedImage(FrameImage& f, int w, int h) {
    if (!XShmQueryExtension(display)) return false;
    f.image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &f.shm,
                              static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!f.image) return false;
    const std::size_t bytes = static_cast<std::size_t>(f.image->bytes_per_line) * static_cast<std::size_t>(h);
    f.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    f.shm.shmaddr = f.shm.shmid < 0 ? reinterpret_cast<char*>(-1) : static_cast<char*>(shmat(f.shm.shmid, nullptr, 0));
    bool attached = false;
    if (f.shm.shmaddr != reinterpret_cast<char*>(-1)) {
        f.image->data = f.shm.shmaddr;
        f.shm.readOnly = False;
        attached = trapErrors([&] { XShmAttach(display, &f.shm); });
    }
    if (f.shm.shmid >= 0) shmctl(f.shm.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (f.shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(f.shm.shmaddr);
        f.image->data = nullptr;
        XDestroyImage(f.image);
        f = FrameImage{};
        return false;
    }
    f.shared = true;
    return true;
}

bool createPlainImage(FrameImage& f, int w, int h) {
    f.image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!f.image) return false;
    f.image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(f.image->bytes_per_line),
                                                   static_cast<std::size_t>(h)));
    if (!f.image->data) {
        XDestroyImage(f.image);
        f.image = nullptr;
        return false;
    }
    return true;
}

void destroyImage(FrameImage& f) {
    if (!f.image) return;
    if (f.shared) {
        XShmDetach(display, &f.shm);
        f.image->data = nullptr;
        XDestroyImage(f.image);
        shmdt(f.shm.shmaddr);
    } else {
        XDestroyImage(f.image);  // frees the calloc'd pixels too
    }
    f = FrameImage{};
}

// A new image for the window's size (black until the next present).
bool recreateImage(int w, int h) {
    destroyImage(frame);
    width = std::max(w, 1);
    height = std::max(h, 1);
    return createSharedImage(frame, width, height) || createPlainImage(frame, width, height);
}

void putImage(int x, int y, int w, int h) {
    if (!frame.image || w <= 0 || h <= 0) return;
    if (frame.shared) {
        XShmPutImage(display, target, gc, frame.image, x, y, x, y, static_cast<unsigned>(w),
                     static_cast<unsigned>(h), False);
        XSync(display, False);
    } else {
        XPutImage(display, target, gc, frame.image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XFlush(display);
    }
}

void handleEvent(const XEvent& event) {
    switch (event.type) {
    case Expose:
        if (event.xexpose.window == target && event.xexpose.count == 0) dispatchToHost(MessageType::Paint);
        break;
    case ConfigureNotify: {
        const XConfigureEvent& c = event.xconfigure;
        if (c.window != target || (c.width == width && c.height == height)) break;
        if (!recreateImage(c.width, c.height)) endQuietly();
        const auto size = (static_cast<std::uint32_t>(width) & 0xffffu) | (static_cast<std::uint32_t>(height) << 16);
        dispatchToHost(MessageType::Size, size);
        break;
    }
    case DestroyNotify:
        // The host took its window away: as a close request.
        if (event.xdestroywindow.window == target) dispatchToHost(MessageType::Close);
        break;
    default:
        break;
    }
}

// The present being copied (window thread, one at a time), for copyRows:
// putRow only writes the image's memory, so parts may run on any thread.
struct ImageCopy {
    const PresentRequest* request;
    int left, width;
};
ImageCopy current{};

void copyRows(int first, int end) {
    const PresentRequest& request = *current.request;
    forRowsBottomUp(first, end, [&](int row) {
        const std::uint32_t* source =
            request.pixels + static_cast<std::ptrdiff_t>(request.bufferHeight - 1 - row) * request.stride + current.left;
        putRow(display, frame.image, visual, row, current.left, source, current.width);
    });
}

void drainWake() {
    std::uint64_t count = 0;
    while (read(wakeFd, &count, sizeof count) > 0) {
    }
}

}  // namespace

bool createHostWindow(std::uintptr_t window, WindowProc proc) {
    XWindowAttributes attributes;
    if (active || !queryWindow(window, attributes)) return false;
    display = connection();
    target = window == 0 ? DefaultRootWindow(display) : static_cast<Window>(window);
    visual = attributes.visual;
    depth = attributes.depth;
    if (wakeFd < 0) wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0 || !recreateImage(attributes.width, attributes.height)) return false;
    // Exposure and structure only: the host keeps the input. A window that
    // vanished meanwhile ends the program at the next request.
    XSelectInput(display, target, ExposureMask | StructureNotifyMask);
    gc = XCreateGC(display, target, 0, nullptr);
    XSync(display, False);
    hostProc = proc;
    active = true;
    return true;
}

bool hostWindowActive() { return active.load(); }

void handleHostWindowEvents(int timeoutMs) {
    XFlush(display);
    if (XPending(display) == 0) {
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        poll(fds, 2, timeoutMs);
    }
    drainWake();
    // XPending reads the connection: a server that went away ends the
    // program here, through the quiet handler.
    while (active && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handleEvent(event);
    }
}

void wakeHostWindowLoop() {
    const std::uint64_t one = 1;
    // A failed write means the counter is full: a wake-up is pending anyway.
    if (wakeFd >= 0 && write(wakeFd, &one, sizeof one) < 0) return;
}

SDL_Rect copyToHostWindow(const PresentRequest& request) {
    SDL_Rect copied{0, 0, 0, 0};
    if (!active || !frame.image || !request.pixels) return copied;
    const int left = std::max(request.x, 0);
    const int top = std::max(request.y, 0);
    const int right = std::min({request.x + request.width, request.stride, width});
    const int bottom = std::min({request.y + request.height, request.bufferHeight, height});
    if (right <= left || bottom <= top) return copied;
    current = {&request, left, right - left};
    copyRowsInParts(top, bottom, copyRows, request.preparation);
    copied = {left, top, right - left, bottom - top};
    return copied;
}

void showHostWindowRect(const SDL_Rect& rect) {
    if (active) putImage(rect.x, rect.y, rect.w, rect.h);
}

void repaintHostWindow() {
    if (active) putImage(0, 0, width, height);
}

void releaseHostWindow() {
    if (!active) return;
    active = false;
    destroyImage(frame);
    XFreeGC(display, gc);
    gc = nullptr;
    target = 0;
    XFlush(display);
    dispatchToHost(MessageType::Destroy);
}

}  // namespace lumivortex::platform::x11
