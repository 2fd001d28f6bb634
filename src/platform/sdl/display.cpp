// Opening the display. SDL is asked for its X11 driver (Wayland has a native
// backend of its own); a driver that shows nothing would let the program
// run invisibly, so that case is reported as "no display", as is an X
// server that cannot be reached.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/wake_signal.h"
#include "platform/sdl/backend_state.h"
#include "platform/x11/connection.h"
#include "platform/x11/monitors.h"

namespace lumivortex::platform::sdl {

std::atomic<Uint32> wakeEventType{0};
std::atomic<Uint32> timerEventType{0};

namespace {

std::atomic<std::thread::id> windowThread{};
std::vector<SDL_Rect> knownAreas;  // window thread only
FrameLayout knownLayout;           // of knownAreas

bool isInvisibleDriver(const char* driver) {
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// The window surface must be a plain shared-memory image: SDL would
// otherwise present through OpenGL, which is emulated on the CPU on
// machines without a GPU and costs several times as much. Set before any
// video start, hence before any surface exists.
void chooseSoftwarePresentation() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

// SDL would otherwise probe its own Wayland driver first, and the Wayland
// library prints a line of its own when XDG_RUNTIME_DIR is not set; the
// native backend serves Wayland anyway. The user's SDL_VIDEODRIVER still
// wins over this hint.
void chooseX11Driver() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11"); }

bool driverChosenByUser() {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver != nullptr && *driver != '\0';
}

// Before any SDL start: SIGINT and SIGTERM are the program's own (they end
// it at once, from its first moment), not quit events on SDL's queue.
void leaveSignalsAlone() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

// The server's own screen saver and the monitors' power saving go on as
// the user set them (SDL would hold both off while it runs): they blank
// the screen, and the display watch then stops the frames (display_watch.h).
void letServerSaverRun() { SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1"); }

// The user's session bus, where the D-Bus library finds it by itself: the
// socket in XDG_RUNTIME_DIR.
bool userBusSocketExists() {
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (!runtimeDir || *runtimeDir == '\0') return false;
    struct stat info{};
    return stat((std::string(runtimeDir) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// SDL connects to the session bus (for input methods) through the D-Bus
// library, which starts a bus of its own when the session has none:
// dbus-launch and a dbus-daemon that outlive the program for as long as
// the display runs. Without a bus address and without the user's bus
// socket the address is set to one that names no transport, so the
// connection fails at once and SDL goes on without D-Bus, whose services
// the program does not need. Before any SDL start, with no other thread
// running yet.
void keepSessionBusFromLaunching() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if ((address && *address != '\0') || userBusSocketExists()) return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// Xlib's default handlers print and call exit(1) with the worker still
// running; ours end the program quietly with exit code 0, the display's loss
// included. They are installed before SDL connects, for a display lost in
// the middle of SDL's start, and again after, since SDL's X11 driver puts
// in an error handler of its own that hands fatal errors on to Xlib's.
bool startVideo(Uint32 flags) {
    chooseSoftwarePresentation();
    chooseX11Driver();
    leaveSignalsAlone();
    letServerSaverRun();
    keepSessionBusFromLaunching();
    x11::installQuietErrorHandlers();
    if (SDL_InitSubSystem(flags) != 0) return false;
    x11::installQuietErrorHandlers();
    return true;
}

// The monitors as SDL sees them (its X11 driver lists outputs, not the
// server's monitor list), display 0 first.
std::vector<SDL_Rect> sdlDisplayAreas() {
    std::vector<SDL_Rect> areas;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) areas.push_back(bounds);
    }
    return areas;
}

}  // namespace

// The application sizes its frame before the host opens the display, so
// asking for the monitors starts the video subsystem if need be. The layout
// is read from the server at start-up (the frame size, the window's place
// and the cover windows all come from that one reading), and again when it
// changes; what each monitor shows of the frame is worked out at each
// reading, for the monitor mode chosen.
std::vector<SDL_Rect> monitorAreas() {
    return knownAreas.empty() ? readMonitorAreas() : knownAreas;
}

std::vector<SDL_Rect> readMonitorAreas() {
    knownAreas.clear();
    knownLayout = {};
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !startVideo(SDL_INIT_VIDEO)) return {};
    if (isInvisibleDriver(SDL_GetCurrentVideoDriver())) return {};
    for (const x11::MonitorArea& m : x11::monitors()) knownAreas.push_back({m.x, m.y, m.width, m.height});
    if (knownAreas.empty()) knownAreas = sdlDisplayAreas();
    std::vector<MonitorRect> rects;
    for (const SDL_Rect& area : knownAreas) rects.push_back({area.x, area.y, area.w, area.h});
    knownLayout = layoutFrame(monitorMode, rects, 0);
    return knownAreas;
}

const FrameLayout& frameLayout() {
    if (knownAreas.empty()) readMonitorAreas();
    return knownLayout;
}

void becomeWindowThread() { windowThread = std::this_thread::get_id(); }
bool onWindowThread() { return windowThread.load() == std::this_thread::get_id(); }


bool initialise() {
    const bool started = sdl::startVideo(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    if (!started && sdl::driverChosenByUser()) {
        std::fprintf(stderr, "No display available: %s\n", SDL_GetError());
        return false;
    }
    if (!started || sdl::isInvisibleDriver(SDL_GetCurrentVideoDriver()) || SDL_GetNumVideoDisplays() < 1) {
        std::fprintf(stderr, "No display available: no X server could be reached (DISPLAY is %s)\n",
                     SDL_getenv("DISPLAY") ? SDL_getenv("DISPLAY") : "not set");
        return false;
    }
    const Uint32 first = SDL_RegisterEvents(2);
    if (first == static_cast<Uint32>(-1)) {
        std::fprintf(stderr, "No display available: %s\n", SDL_GetError());
        return false;
    }
    // Without the wake signal the loop waits in SDL and is woken by SDL's events.
    openWakeSignal();
    sdl::wakeEventType = first;
    sdl::timerEventType = first + 1;
    sdl::becomeWindowThread();
    return true;
}

// The frame the monitors show: the primary monitor's size, the largest
// monitor's (mirror) or the layout's (span).
int screenWidth() { return sdl::frameLayout().width; }
int screenHeight() { return sdl::frameLayout().height; }

}  // namespace lumivortex::platform::sdl
