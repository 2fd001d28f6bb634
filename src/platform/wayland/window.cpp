// The host's window on Wayland. A popup covers every output: one surface per
// output (a full-screen toplevel, or a layer surface with --layer). In
// primary mode the animation is on the preferred output, at its surface's
// pixel size, and the others are black; the animation moves when its output
// goes. In mirror and span every surface shows its part of one frame, whose
// size the outputs' layout sets (outputLayout). Outputs that come and go are
// followed.
// The overlapped style is one plain toplevel. The procedure sees every
// message on the window thread; other threads reach it through the
// cross-thread calls.
#include <cstdio>

#include "platform/linux/display_options.h"
#include "platform/wayland/backend_state.h"
#include "platform/wayland/output_surface.h"

namespace lumivortex::platform::wayland {

WindowState windowState;

std::unique_ptr<OutputSurface> plainWindow;

namespace {

void announceFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (width == windowState.announcedWidth && height == windowState.announcedHeight) return;
    windowState.announcedWidth = width;
    windowState.announcedHeight = height;
    if (windowState.style == WindowStyle::Popup) dispatch(MessageType::Size, 0, packSize(width, height));
}

// The frame follows the pixel size of the one surface that shows it whole.
void announceSize(OutputSurface& s) {
    const PixelSize size = pixelSize(s);
    s.view = {0, 0, size.width, size.height};
    announceFrameSize(size.width, size.height);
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
    const bool everyOutput = shownMode() != MonitorMode::Primary;
    if (!everyOutput && animationSurface() == nullptr) {
        if (Output* preferred = preferredOutput()) {
            preferred->surface.reset();  // it was black
            coverOutput(*preferred, true);
        }
    }
    for (auto& output : outputs) {
        if (output->described && !output->refused && !output->surface) coverOutput(*output, everyOutput);
    }
    arrangeViews();
}

void arrangeViews() {
    if (!popupOpen() || shownMode() == MonitorMode::Primary) return;
    std::vector<Output*> shown;
    const FrameLayout layout = outputLayout(shownMode(), shown);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i]->surface) shown[i]->surface->view = layout.views[i].source;
    }
    announceFrameSize(layout.width, layout.height);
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
    if (s.output == nullptr || shownMode() == MonitorMode::Primary) announceSize(s);
    if (s.views[0].buffer == nullptr && s.views[1].buffer == nullptr) showLatestFrame(s);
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
    releaseFrames();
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
