// Surface set-up follows the compositor's handshake: create the surface and
// its role, commit without a buffer, wait for the configure event, ack it,
// then attach buffers. Every later configure (a new scale, a new output
// size) goes through the same path to surfaceConfigured.
#include "platform/wayland/output_surface.h"

#include <algorithm>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/linux/display_options.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace lumivortex::platform::wayland {
namespace {

constexpr const char* appId = "lumivortex";

OutputSurface& from(void* data) { return *static_cast<OutputSurface*>(data); }

// A configure of 0 x 0 leaves the size to us: the output's, in logical units.
void takeLogicalSize(OutputSurface& s, int width, int height) {
    if (width <= 0 || height <= 0) {
        if (s.output != nullptr && s.output->described) {
            width = outputPixelWidth(*s.output) / s.output->scale;
            height = outputPixelHeight(*s.output) / s.output->scale;
        } else {
            width = windowState.requestedWidth;
            height = windowState.requestedHeight;
        }
    }
    s.logicalWidth = width;
    s.logicalHeight = height;
}

// --- xdg-shell -----------------------------------------------------------

void onXdgSurfaceConfigure(void* data, xdg_surface* xdgSurface, std::uint32_t serial) {
    OutputSurface& s = from(data);
    xdg_surface_ack_configure(xdgSurface, serial);
    takeLogicalSize(s, s.pendingWidth, s.pendingHeight);
    s.configured = true;
    surfaceConfigured(s);
}
const xdg_surface_listener xdgSurfaceListener{onXdgSurfaceConfigure};

void onToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
    from(data).pendingWidth = width;
    from(data).pendingHeight = height;
}
void onToplevelClose(void* data, xdg_toplevel*) { surfaceClosed(from(data)); }
void onToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void onToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevelListener{onToplevelConfigure, onToplevelClose, onToplevelBounds,
                                             onToplevelCapabilities};

bool giveToplevelRole(OutputSurface& s) {
    if (globals.wmBase == nullptr) return false;
    s.xdgSurface = xdg_wm_base_get_xdg_surface(globals.wmBase, s.surface);
    xdg_surface_add_listener(s.xdgSurface, &xdgSurfaceListener, &s);
    s.toplevel = xdg_surface_get_toplevel(s.xdgSurface);
    xdg_toplevel_add_listener(s.toplevel, &toplevelListener, &s);
    xdg_toplevel_set_title(s.toplevel, windowState.title.c_str());
    xdg_toplevel_set_app_id(s.toplevel, appId);
    if (s.output != nullptr) xdg_toplevel_set_fullscreen(s.toplevel, s.output->handle);
    return true;
}

// --- wlr-layer-shell -----------------------------------------------------

void onLayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                      std::uint32_t height) {
    OutputSurface& s = from(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    takeLogicalSize(s, static_cast<int>(width), static_cast<int>(height));
    s.configured = true;
    surfaceConfigured(s);
}
void onLayerClosed(void* data, zwlr_layer_surface_v1*) { surfaceClosed(from(data)); }
const zwlr_layer_surface_v1_listener layerListener{onLayerConfigure, onLayerClosed};

// The wallpaper takes no input at all: an empty input region lets every
// click through; the screen saver takes the keyboard for itself.
void takeNoInput(OutputSurface& s) {
    wl_region* nothing = wl_compositor_create_region(globals.compositor);
    wl_surface_set_input_region(s.surface, nothing);
    wl_region_destroy(nothing);
}

bool giveLayerRole(OutputSurface& s) {
    if (globals.layerShell == nullptr || s.output == nullptr) return false;
    const bool overlay = displayOptions.layer == Layer::Overlay;
    s.layerSurface = zwlr_layer_shell_v1_get_layer_surface(
        globals.layerShell, s.surface, s.output->handle,
        overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, appId);
    zwlr_layer_surface_v1_add_listener(s.layerSurface, &layerListener, &s);
    zwlr_layer_surface_v1_set_anchor(s.layerSurface,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(s.layerSurface, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(s.layerSurface, -1);  // under panels too, never moved by them
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        s.layerSurface, overlay ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    if (!overlay) takeNoInput(s);
    return true;
}

// --- scale -----------------------------------------------------------------

void onPreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
    OutputSurface& s = from(data);
    s.scale120 = static_cast<int>(scale);
    if (s.configured) surfaceConfigured(s);
}
const wp_fractional_scale_v1_listener fractionalListener{onPreferredScale};

// Fractional scales need both the scale and a viewport that maps the
// buffer's pixels onto the logical size.
void askForFractionalScale(OutputSurface& s) {
    if (globals.viewporter == nullptr) return;
    s.viewport = wp_viewporter_get_viewport(globals.viewporter, s.surface);
    if (globals.fractionalScale == nullptr) return;
    s.fractional = wp_fractional_scale_manager_v1_get_fractional_scale(globals.fractionalScale, s.surface);
    wp_fractional_scale_v1_add_listener(s.fractional, &fractionalListener, &s);
}

// A surface that covers an output whose logical size (xdg-output) is known
// draws the output's own pixels: that size against the output's current
// mode gives the real scale. The preferred scale cannot stand in for it: a
// compositor sends one of 1 for a layer surface that is on no output yet
// (its first frames were drawn at the logical size), and one without the
// fractional-scale protocol gives an output at 1.5 an integer scale of 2.
bool coversMeasuredOutput(const OutputSurface& s) {
    return s.output != nullptr && s.output->logicalWidth > 0 && s.output->logicalHeight > 0;
}

bool scaledFractionally(const OutputSurface& s) {
    return s.scale120 > 0 && s.viewport != nullptr && !coversMeasuredOutput(s);
}

int integerScale(const OutputSurface& s) { return s.output != nullptr ? std::max(s.output->scale, 1) : 1; }

// The measured scale is not the output's integer one: the viewport maps the
// output's pixels onto the logical size.
bool scaledByOutputSize(const OutputSurface& s) {
    if (s.viewport == nullptr || !coversMeasuredOutput(s)) return false;
    const Output& output = *s.output;
    return outputPixelWidth(output) != output.logicalWidth * integerScale(s) ||
           outputPixelHeight(output) != output.logicalHeight * integerScale(s);
}

// `logical` units in pixels, on an output whose `outputLogical` units are
// `pixels` pixels.
int outputPixels(int logical, int pixels, int outputLogical) {
    return static_cast<int>((static_cast<long long>(logical) * pixels + outputLogical / 2) / outputLogical);
}

bool scaledByViewport(const OutputSurface& s) { return scaledFractionally(s) || scaledByOutputSize(s); }

void onFrameDone(void* data, wl_callback* callback, std::uint32_t) {
    wl_callback_destroy(callback);
    from(data).frameCallback = nullptr;
}
const wl_callback_listener frameListener{onFrameDone};

}  // namespace

OutputSurface::~OutputSurface() {
    if (frameCallback != nullptr) wl_callback_destroy(frameCallback);
    if (fractional != nullptr) wp_fractional_scale_v1_destroy(fractional);
    if (viewport != nullptr) wp_viewport_destroy(viewport);
    if (layerSurface != nullptr) zwlr_layer_surface_v1_destroy(layerSurface);
    if (toplevel != nullptr) xdg_toplevel_destroy(toplevel);
    if (xdgSurface != nullptr) xdg_surface_destroy(xdgSurface);
    if (surface != nullptr) wl_surface_destroy(surface);
}

std::unique_ptr<OutputSurface> createOutputSurface(Output* output, bool animation) {
    if (globals.compositor == nullptr) return nullptr;
    auto s = std::make_unique<OutputSurface>();
    s->output = output;
    s->animation = animation;
    s->surface = wl_compositor_create_surface(globals.compositor);
    askForFractionalScale(*s);
    const bool layered = displayOptions.layer != Layer::None && output != nullptr;
    if (!(layered ? giveLayerRole(*s) : giveToplevelRole(*s))) return nullptr;
    wl_surface_commit(s->surface);
    return s;
}

PixelSize pixelSize(const OutputSurface& s) {
    if (scaledByOutputSize(s)) {
        const Output& output = *s.output;
        return {outputPixels(s.logicalWidth, outputPixelWidth(output), output.logicalWidth),
                outputPixels(s.logicalHeight, outputPixelHeight(output), output.logicalHeight)};
    }
    if (scaledFractionally(s))
        return {(s.logicalWidth * s.scale120 + 60) / 120, (s.logicalHeight * s.scale120 + 60) / 120};
    const int scale = integerScale(s);
    return {s.logicalWidth * scale, s.logicalHeight * scale};
}

bool canShow(const OutputSurface& s, const MonitorRect& rect) {
    const PixelSize size = pixelSize(s);
    return s.viewport != nullptr || (rect.width == size.width && rect.height == size.height);
}

void showView(OutputSurface& s, FrameView& view) {
    // A buffer of the surface's pixel size is mapped onto the logical size
    // by the viewport where the scale is not an integer, by the integer
    // scale everywhere else; any other (a monitor's part of a larger frame)
    // by the viewport.
    const PixelSize size = pixelSize(s);
    const bool fits = view.rect.width == size.width && view.rect.height == size.height;
    const bool viewed = s.viewport != nullptr && (!fits || scaledByViewport(s));
    if (s.viewport != nullptr) {
        wp_viewport_set_destination(s.viewport, viewed ? s.logicalWidth : -1, viewed ? s.logicalHeight : -1);
    }
    wl_surface_set_buffer_scale(s.surface, viewed ? 1 : integerScale(s));
    wl_surface_attach(s.surface, view.buffer, 0, 0);
    wl_surface_damage_buffer(s.surface, 0, 0, view.rect.width, view.rect.height);
    if (s.frameCallback == nullptr) {
        s.frameCallback = wl_surface_frame(s.surface);
        wl_callback_add_listener(s.frameCallback, &frameListener, &s);
    }
    view.busy = true;
    wl_surface_commit(s.surface);
}

// One opaque black buffer of the surface's pixel size. (A 1 x 1
// buffer stretched by a viewport would cost no memory, but sway then holds
// the picture on the other outputs for up to seconds at a time.)
void showBlack(OutputSurface& s) {
    const PixelSize size = pixelSize(s);
    if (s.black.pool == nullptr || s.black.width != size.width || s.black.height != size.height) {
        if (!s.black.create(globals.shm, size.width, size.height)) return;  // new buffers are opaque black
    }
    if (s.blackView.look(s.black, {0, 0, size.width, size.height})) showView(s, s.blackView);
}

}  // namespace lumivortex::platform::wayland
