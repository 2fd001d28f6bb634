// The surface that covers one output (or, for the overlapped style, the one
// plain window): a full-screen toplevel, or a layer-shell surface with
// --layer. It shows its view of the animation's frame (the whole frame, or
// the part its output shows of it) or stays black. Its size comes from the
// compositor's configure event in logical units; pixelSize turns that into
// the buffer's pixels, the one place where the scale is applied: the one
// the output's logical size against its mode shows, else the preferred
// fractional one where the compositor offers it, else the integer one.
#pragma once

#include <wayland-client.h>

#include <array>

#include "platform/wayland/backend_state.h"
#include "platform/wayland/shm_buffer.h"

struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;
struct wp_viewport;
struct wp_fractional_scale_v1;

namespace lumivortex::platform::wayland {

struct PixelSize {
    int width = 0, height = 0;
};

struct OutputSurface {
    Output* output = nullptr;  // null: the overlapped style's window
    bool animation = false;
    MonitorRect view;          // the part of the frame it shows
    wl_surface* surface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr;
    wp_viewport* viewport = nullptr;
    wp_fractional_scale_v1* fractional = nullptr;
    int logicalWidth = 0, logicalHeight = 0;  // from the last configure
    int pendingWidth = 0, pendingHeight = 0;  // a toplevel's, until its surface's configure
    int scale120 = 0;                         // preferred fractional scale x 120; 0: none offered
    bool configured = false;
    bool closed = false;                      // the compositor closed it
    wl_callback* frameCallback = nullptr;     // asked for with the last frame, not yet done
    std::array<FrameView, 2> views;           // onto the animation's two frames, in their order
    ShmFrame black;                           // a black surface's one frame
    FrameView blackView;

    OutputSurface() = default;
    OutputSurface(const OutputSurface&) = delete;
    OutputSurface& operator=(const OutputSurface&) = delete;
    ~OutputSurface();
};

// Creates and commits the surface; it is shown once the compositor has
// configured it. Null when the compositor lacks the role's protocol.
std::unique_ptr<OutputSurface> createOutputSurface(Output* output, bool animation);

PixelSize pixelSize(const OutputSurface& surface);

// Whether a buffer of the rectangle's size can be shown on the surface: one
// of its pixel size always, any other where a viewport scales it.
bool canShow(const OutputSurface& surface, const MonitorRect& rect);

// Attaches the view's buffer (already holding the picture) with its whole
// area damaged, asks for the next frame callback and commits.
void showView(OutputSurface& surface, FrameView& view);

// Shows the surface black, as covers are (and, for a moment, a surface that
// cannot show the animation's frame).
void showBlack(OutputSurface& surface);

// Calls visit(surface) for every surface that shows the animation.
template <class Visit>
void forEachAnimationSurface(Visit visit) {
    if (plainWindow) visit(*plainWindow);
    for (auto& output : outputs) {
        if (output->surface && output->surface->animation) visit(*output->surface);
    }
}

}  // namespace lumivortex::platform::wayland

namespace lumivortex::platform::wayland {

// What the window does when the compositor (re)configures a surface, or its
// scale changes, and when it closes one (window.cpp).
void surfaceConfigured(OutputSurface& surface);
void surfaceClosed(OutputSurface& surface);

}  // namespace lumivortex::platform::wayland
