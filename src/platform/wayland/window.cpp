// The host's window on Wayland. A popup covers every output: one surface per
// output (a full-screen toplevel, or a layer surface with --layer), the
// animation on the preferred output and black on the others; outputs that
// come and go are followed, and the animation moves when its output goes.
// The overlapped style is one plain toplevel. The procedure sees every
// message on the window thread; other threads reach it through the
// cross-thread calls.
#include <cstdio>

#include "platform/linux/display_options.h"
#include "platform/wayland/backend_state.h"
#include "platform/wayland/output_surface.h"

namespace lumivortex::platform::wayland {

WindowState windowState;

namespace {

// The overlapped style's one window (popups keep theirs in the outputs).
std::unique_ptr<OutputSurface> plainWindow;

// The frame follows the pixel size of the surface that shows it.
void announceSize(const OutputSurface& s) {
    const PixelSize size = pixelSize(s);
    if (size.width <= 0 || size.height <= 0) return;
    if (size.width == windowState.announcedWidth && size.height == windowState.announcedHeight) return;
    windowState.announcedWidth = size.width;
    windowState.announcedHeight = size.height;
    if (windowState.style == WindowStyle::Popup) dispatch(MessageType::Size, 0, packSize(size.width, size.height));
}

// A black surface shows one opaque black buffer of its pixel size. (A 1 x 1
// buffer stretched by a viewport would cost no memory, but sway then holds
// the picture on the other outputs for up to seconds at a time.)
void showBlack(OutputSurface& s) {
    const PixelSize size = pixelSize(s);
    if (s.black.buffer == nullptr || s.black.width != size.width || s.black.height != size.height) {
        if (!s.black.create(globals.shm, size.width, size.height)) return;  // new buffers are opaque black
    }
    showBuffer(s, s.black);
}

// Until the first frame, the animation's surface is black too, so that the
// window maps (and covers its output) at once.
void showFirstBlack(OutputSurface& s) {
    const PixelSize size = pixelSize(s);
    if (ShmBuffer* buffer = freeBuffer(s.buffers, globals.shm, size.width, size.height)) showBuffer(s, *buffer);
}

void coverOutput(Output& output, bool animation) {
    output.surface = createOutputSurface(&output, animation);
    if (!output.surface)
        std::fprintf(stderr, "lumivortex: cannot cover output %s: the compositor lacks the %s protocol\n",
                     output.name.c_str(), displayOptions.layer != Layer::None ? "wlr-layer-shell" : "xdg-shell");
}

bool popupOpen() { return windowState.open && windowState.style == WindowStyle::Popup; }

// A kiosk compositor lays every toplevel over the whole layout, whatever
// output set_fullscreen names: there a black cover, mapped after the
// animation and so above it, would hide it on every output. A fitting
// configure is at most the output's logical size, so at most its pixel
// size: one beyond that shows such a compositor.
bool spansBeyondItsOutput(const OutputSurface& s) {
    return s.toplevel != nullptr && s.output != nullptr && s.output->described &&
           (s.logicalWidth > outputPixelWidth(*s.output) || s.logicalHeight > outputPixelHeight(*s.output));
}

// The output whose surface `s` is goes bare: no surface is made for it
// again while it stays.
void leaveOutputBare(OutputSurface& s) {
    for (auto& output : outputs) {
        if (output->surface.get() != &s) continue;
        output->refused = true;
        output->surface.reset();
    }
}

// The popup's surfaces are destroyed; the outputs stay.
void uncoverOutputs() {
    for (auto& output : outputs) output->surface.reset();
}

}  // namespace

long dispatch(Message& message) { return windowState.proc ? windowState.proc(message) : 0; }

OutputSurface* animationSurface() {
    if (plainWindow) return plainWindow.get();
    for (auto& output : outputs) {
        if (output->surface && output->surface->animation) return output->surface.get();
    }
    return nullptr;
}

void coverOutputs() {
    if (!popupOpen()) return;
    if (animationSurface() == nullptr) {
        if (Output* preferred = preferredOutput()) {
            preferred->surface.reset();  // it was black
            coverOutput(*preferred, true);
        }
    }
    for (auto& output : outputs) {
        if (output->described && !output->refused && !output->surface) coverOutput(*output, false);
    }
}

void surfaceConfigured(OutputSurface& s) {
    if (!s.animation) {
        if (spansBeyondItsOutput(s)) {
            leaveOutputBare(s);  // before it shows anything
            return;
        }
        showBlack(s);
        return;
    }
    announceSize(s);
    if (s.buffers[0].buffer == nullptr && s.buffers[1].buffer == nullptr) showFirstBlack(s);
}

// A closed toplevel is the user's close request; a closed layer surface is
// the compositor taking it away (its output went): that output goes bare,
// and the animation moves on if it was there.
void surfaceClosed(OutputSurface& s) {
    if (s.layerSurface == nullptr) {
        dispatch(MessageType::Close);
        return;
    }
    leaveOutputBare(s);
    coverOutputs();
}

void connectionLost() {
    if (windowState.open) dispatch(MessageType::Close);
}

void destroyWindow() {
    if (!windowState.open) return;
    closeCrossThreadCalls();
    killAllTimers();
    plainWindow.reset();
    uncoverOutputs();
    windowState.open = false;
    if (globals.display != nullptr) wl_display_flush(globals.display);
    dispatch(MessageType::Destroy);
    windowState.proc = nullptr;
}

bool createWindow(const std::string& title, int /*x*/, int /*y*/, int width, int height, WindowStyle style,
                  const std::string& /*iconResource*/, std::uintptr_t /*parent*/, WindowProc proc) {
    if (windowState.open || globals.display == nullptr) return false;
    if (style != WindowStyle::Popup && style != WindowStyle::Overlapped) return false;  // X11 windows only
    windowState = WindowState{};
    windowState.proc = proc;
    windowState.title = title;
    windowState.style = style;
    windowState.requestedWidth = width;
    windowState.requestedHeight = height;
    windowState.announcedWidth = width;
    windowState.announcedHeight = height;
    windowState.open = true;
    if (style == WindowStyle::Overlapped) {
        plainWindow = createOutputSurface(nullptr, true);
    } else {
        coverOutputs();
    }
    if (animationSurface() == nullptr) {
        std::fprintf(stderr, "No display available: the Wayland compositor gave no surface to draw into\n");
        windowState = WindowState{};
        plainWindow.reset();
        uncoverOutputs();
        return false;
    }
    openCrossThreadCalls(callHandlers);
    wl_display_flush(globals.display);
    return true;
}

// The surfaces map once the compositor has configured them and they hold a
// buffer; the message loop takes both steps.
void showWindow() {
    if (globals.display != nullptr) wl_display_flush(globals.display);
}

// Wayland has no cursor of its own to show: the pointer's enter event hides
// the compositor's over our surfaces, or leaves it alone.
void showCursor(int show) { windowState.hideCursor = show == 0; }

long defaultWindowProc(Message& message) {
    if (message.type == MessageType::Close) destroyWindow();
    return 0;
}

long sendMessage(const Message& message) {
    if (!onWindowThread()) return sendFromOtherThread(message);
    if (!windowState.open) return 0;
    Message copy = message;
    return dispatch(copy);
}

}  // namespace lumivortex::platform::wayland
