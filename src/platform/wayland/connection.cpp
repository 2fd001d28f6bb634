// The connection: opened once (at the first question about the screen, or
// by initialise), its globals bound from the registry, and the outputs read
// in a second round trip so that their sizes are known before the window
// exists. The compositor must offer wl_compositor, wl_shm and a shell (xdg
// for windows, wlr-layer-shell for --layer); the rest is used where offered.
// What it lacks is said in one line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/backend.h"
#include "platform/common/wake_signal.h"
#include "platform/linux/display_options.h"
#include "platform/wayland/backend_state.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace lumivortex::platform::wayland {

Globals globals;

namespace {

void onPing(void*, xdg_wm_base* wmBase, std::uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }
const xdg_wm_base_listener wmBaseListener{onPing};

template <class Proxy>
Proxy* bind(std::uint32_t name, const wl_interface* interface, std::uint32_t offered, std::uint32_t wanted) {
    return static_cast<Proxy*>(wl_registry_bind(globals.registry, name, interface, std::min(offered, wanted)));
}

void onGlobal(void*, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
    const auto is = [&](const wl_interface& known) { return std::strcmp(interface, known.name) == 0; };
    if (is(wl_compositor_interface) && version >= 4) {
        globals.compositor = bind<wl_compositor>(name, &wl_compositor_interface, version, 4);
    } else if (is(wl_shm_interface)) {
        globals.shm = bind<wl_shm>(name, &wl_shm_interface, version, 1);
    } else if (is(xdg_wm_base_interface)) {
        globals.wmBase = bind<xdg_wm_base>(name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(globals.wmBase, &wmBaseListener, nullptr);
    } else if (is(zwlr_layer_shell_v1_interface)) {
        globals.layerShell = bind<zwlr_layer_shell_v1>(name, &zwlr_layer_shell_v1_interface, version, 3);
    } else if (is(wp_viewporter_interface)) {
        globals.viewporter = bind<wp_viewporter>(name, &wp_viewporter_interface, version, 1);
    } else if (is(wp_fractional_scale_manager_v1_interface)) {
        globals.fractionalScale =
            bind<wp_fractional_scale_manager_v1>(name, &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (is(zxdg_output_manager_v1_interface)) {
        globals.xdgOutputManager = bind<zxdg_output_manager_v1>(name, &zxdg_output_manager_v1_interface, version, 3);
        bindXdgOutputs();
    } else if (is(wl_seat_interface)) {
        if (globals.seat == nullptr) bindSeat(name, version);
    } else if (is(wl_output_interface)) {
        bindOutput(name, version);
    }
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t name) { removeOutput(name); }

const wl_registry_listener registryListener{onGlobal, onGlobalRemove};

// What the program cannot do without; null when everything is there.
const char* missingGlobal() {
    if (globals.compositor == nullptr) return "wl_compositor (version 4)";
    if (globals.shm == nullptr) return "wl_shm";
    if (displayOptions.layer != Layer::None) return nullptr;  // see layersMissing
    return globals.wmBase == nullptr ? "xdg-shell" : nullptr;
}

// --layer asked for what the compositor does not have: a display is there,
// only not the kind of surface asked for.
bool layersMissing() { return displayOptions.layer != Layer::None && globals.layerShell == nullptr; }

void reportRefusal(bool answered, const char* missing) {
    if (!answered) {
        std::fprintf(stderr, "No display available: the Wayland compositor stopped answering\n");
    } else if (missing != nullptr) {
        std::fprintf(stderr, "No display available: the Wayland compositor offers no %s\n", missing);
    } else {
        std::fprintf(stderr,
                     "lumivortex: --layer cannot be used here: this Wayland compositor does not support layer "
                     "surfaces (it offers no zwlr_layer_shell_v1)\n");
    }
}

template <class Proxy>
void destroyGlobal(Proxy*& proxy, void (*destroy)(Proxy*)) {
    if (proxy != nullptr) destroy(proxy);
    proxy = nullptr;
}

void destroyGlobals() {
    outputs.clear();
    releaseFrames();
    releaseInput();
    destroyGlobal(globals.xdgOutputManager, zxdg_output_manager_v1_destroy);
    destroyGlobal(globals.fractionalScale, wp_fractional_scale_manager_v1_destroy);
    destroyGlobal(globals.viewporter, wp_viewporter_destroy);
    destroyGlobal(globals.layerShell, zwlr_layer_shell_v1_destroy);
    destroyGlobal(globals.wmBase, xdg_wm_base_destroy);
    destroyGlobal(globals.shm, wl_shm_destroy);
    destroyGlobal(globals.compositor, wl_compositor_destroy);
    destroyGlobal(globals.registry, wl_registry_destroy);
}

const char* displayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != '\0' ? name : "not set";
}

}  // namespace

bool connect(bool reportFailure) {
    if (globals.display != nullptr) return true;
    globals.display = wl_display_connect(nullptr);
    if (globals.display == nullptr) {
        if (reportFailure)
            std::fprintf(stderr, "No display available: no Wayland compositor could be reached (WAYLAND_DISPLAY is %s)\n",
                         displayName());
        return false;
    }
    globals.registry = wl_display_get_registry(globals.display);
    wl_registry_add_listener(globals.registry, &registryListener, nullptr);
    // The first round trip brings the globals, the second the outputs'
    // descriptions and the seat's capabilities.
    const bool answered = wl_display_roundtrip(globals.display) >= 0 && wl_display_roundtrip(globals.display) >= 0;
    const char* missing = answered ? missingGlobal() : nullptr;
    if (answered && missing == nullptr && !layersMissing()) return true;
    if (reportFailure) reportRefusal(answered, missing);
    disconnect();
    return false;
}

void disconnect() {
    if (globals.display == nullptr) return;
    destroyGlobals();
    wl_display_disconnect(globals.display);
    globals = Globals{};
}

bool initialise() {
    if (!connect(true)) return false;
    if (!openWakeSignal()) {
        std::fprintf(stderr, "No display available: cannot make the window thread's wake-up: %s\n",
                     std::strerror(errno));
        return false;
    }
    becomeWindowThread();
    return true;
}

// Asked while the application initialises, before the window: the size of
// the frame over the outputs, in the monitor mode (primary: the size of the
// output the animation will cover).
int screenWidth() {
    std::vector<Output*> shown;
    return connect(false) ? outputLayout(shownMode(), shown).width : 0;
}

int screenHeight() {
    std::vector<Output*> shown;
    return connect(false) ? outputLayout(shownMode(), shown).height : 0;
}

}  // namespace lumivortex::platform::wayland
