// State the Wayland backend's modules share: the connection's globals, the
// outputs (each owning the surface that covers it) and the window the host
// asked for. Everything here belongs to the window (main) thread.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/cross_thread_calls.h"
#include "platform/monitor_views.h"
#include "platform/platform.h"

struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace lumivortex::platform::wayland {

struct Globals {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;       // optional: --layer needs it
    wp_viewporter* viewporter = nullptr;             // optional
    wp_fractional_scale_manager_v1* fractionalScale = nullptr;  // optional
    zxdg_output_manager_v1* xdgOutputManager = nullptr;  // optional: names outputs older wl_outputs do not
    wl_seat* seat = nullptr;                         // optional: no input without it
};
extern Globals globals;

struct OutputSurface;

// One wl_output, its xdg-output where the compositor has them, and the
// surface that covers it while a window is open. The name and description
// are wl_output's (version 4), else xdg-output's, else a number.
struct Output {
    std::uint32_t globalName = 0;
    wl_output* handle = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    std::string name, description;
    int modeWidth = 0, modeHeight = 0;  // the current mode, in pixels
    int x = 0, y = 0;  // place in the layout, logical units: xdg-output's, else wl_output's
    int logicalWidth = 0, logicalHeight = 0;  // xdg-output's size in logical units; 0: none
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    int scale = 1;
    bool outputDone = false;  // wl_output's first "done" has arrived
    bool xdgNamed = false;    // xdg-output's name has
    bool xdgDone = false;     // xdg-output's first description is complete
    bool described = false;   // both, where it has an xdg-output
    bool refused = false;     // the compositor closed its surface: left bare
    std::unique_ptr<OutputSurface> surface;

    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();
};
extern std::vector<std::unique_ptr<Output>> outputs;
// The overlapped style's one window (popups keep theirs in the outputs).
extern std::unique_ptr<OutputSurface> plainWindow;

// The host's window: which surfaces exist depends on its style.
struct WindowState {
    bool open = false;
    WindowProc proc = nullptr;
    std::string title;
    WindowStyle style = WindowStyle::Popup;
    int requestedWidth = 0, requestedHeight = 0;  // the overlapped style's size
    int announcedWidth = 0, announcedHeight = 0;  // the frame size the host knows of
    bool hideCursor = false;
};
extern WindowState windowState;

// Calls the host's procedure, if a window is open.
long dispatch(Message& message);
inline long dispatch(MessageType type, std::uint32_t wParam = 0, std::uint32_t lParam = 0) {
    Message message{type, wParam, lParam};
    return dispatch(message);
}

// Outputs (outputs.cpp).
void bindOutput(std::uint32_t globalName, std::uint32_t version);
// Gives every output its xdg-output, once the manager is bound.
void bindXdgOutputs();
void removeOutput(std::uint32_t globalName);
// The output that should show the animation: the one named by --output, else
// the first described one; null when there is none.
Output* preferredOutput();
// Pixel size of the output's current mode, turned with the output.
int outputPixelWidth(const Output& output);
int outputPixelHeight(const Output& output);
// The monitor mode in effect: the one asked for, or primary (said once)
// where the compositor cannot scale what mirror or span would show.
MonitorMode shownMode();
// The frame over the usable outputs in `mode`; `shown` gets those outputs,
// in the order of the layout's views.
FrameLayout outputLayout(MonitorMode mode, std::vector<Output*>& shown);

// Surfaces of an open window (window.cpp): gives every described output its
// surface, the animation on the preferred output when none shows it yet
// (primary), or on each (mirror, span), and gives them their views.
void coverOutputs();
// Mirror and span: each output's view and the frame's size follow the
// outputs' layout.
void arrangeViews();
OutputSurface* animationSurface();
// The window is gone for the compositor (connection lost): a close request.
void connectionLost();

// Input (input.cpp).
void bindSeat(std::uint32_t globalName, std::uint32_t version);
void releaseInput();
// The overlay ends on the release of a key pressed over it, or, while that
// does not come, when it is due: milliseconds until then (-1: no key down),
// and ending it when it is.
int msUntilKeyEnd();
void endOnHeldKeys();

// The window thread's loop (message_loop.cpp).
void becomeWindowThread();
bool onWindowThread();
void wakeWindowThread();

// Timers (timers.cpp): milliseconds until the next one is due (-1: none),
// and dispatching those that are.
int msUntilNextTimer();
void fireDueTimers();
void killAllTimers();

// Presentation (presentation.cpp): the cross-thread present handlers.
bool copyPresentedFrame(const PresentRequest& request);
void showPresentedFrame();
std::uint32_t* lendImageHere(int width, int height);
extern const CallHandlers callHandlers;
// A surface that has shown nothing yet shows the latest frame (black before
// the first), so that it maps at once.
void showLatestFrame(OutputSurface& surface);
// The window has gone: the frames go too (a lent one once it is presented).
void releaseFrames();

}  // namespace lumivortex::platform::wayland
