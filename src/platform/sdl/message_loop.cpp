// The window thread's loop: waits for SDL events (or, in preview mode and
// in a host's window, X events), translates them into the host's messages
// and dispatches them, and runs the calls other threads queued, until the
// quit message.
//
// Other threads wake the loop through the wake signal. While SDL's window
// is an X11 one the loop waits itself, in one poll of SDL's connection, the
// program's own and the signal: SDL's own wait can only be woken by an
// event sent through the X server and back to SDL's connection, and the
// worker wakes the loop twice a frame (for an image to draw into, and to
// present it). Without such a window it waits in SDL, and a wake-up also
// posts SDL's wake-up event.
// platform.h (through backend_state.h) before Xlib, whose None macro would
// clash with its enumerators.
#include "platform/sdl/backend_state.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <atomic>

#include "platform/common/cross_thread_calls.h"
#include "platform/common/wake_signal.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/timer_table.h"
#include "platform/x11/display_watch.h"
#include "platform/x11/host_window.h"
#include "platform/x11/monitors.h"
#include "platform/x11/preview_window.h"

namespace lumivortex::platform::sdl {
namespace {

std::atomic<bool> quitPosted{false};
std::atomic<int> quitCode{0};
// The loop waits in its own poll (else in SDL's wait).
std::atomic<bool> waitsInOwnPoll{false};

// Upper bound on one wait, in case a wake-up was lost; it is also how often
// a window nobody sees looks whether it is seen again.
constexpr int longestWaitMs = 100;

// Windows' WHEEL_DELTA and the key-state flags of a wheel message.
constexpr int wheelDelta = 120;
constexpr std::uint32_t keyStateLeft = 0x01, keyStateRight = 0x02, keyStateShift = 0x04,
                        keyStateControl = 0x08, keyStateMiddle = 0x10;

// Key messages carry Windows-style flags in lParam: a repeat count of 1,
// bit 30 for "was already down" (auto-repeat and every key-up), bit 31 for key-up.
constexpr std::uint32_t keyRepeatCount = 1, keyWasDown = 1u << 30, keyGoingUp = 1u << 31;

std::uint32_t wheelKeyState() {
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mods = SDL_GetModState();
    std::uint32_t state = 0;
    if (buttons & SDL_BUTTON_LMASK) state |= keyStateLeft;
    if (buttons & SDL_BUTTON_RMASK) state |= keyStateRight;
    if (buttons & SDL_BUTTON_MMASK) state |= keyStateMiddle;
    if (mods & KMOD_SHIFT) state |= keyStateShift;
    if (mods & KMOD_CTRL) state |= keyStateControl;
    return state;
}

std::uint32_t packPoint(int x, int y) {
    return (static_cast<std::uint32_t>(x) & 0xffffu) | ((static_cast<std::uint32_t>(y) & 0xffffu) << 16);
}

void dispatchButton(Uint8 button, bool down) {
    switch (button) {
        case SDL_BUTTON_LEFT: dispatch(down ? MessageType::LeftButtonDown : MessageType::LeftButtonUp); break;
        case SDL_BUTTON_RIGHT: dispatch(down ? MessageType::RightButtonDown : MessageType::RightButtonUp); break;
        case SDL_BUTTON_MIDDLE: dispatch(down ? MessageType::MiddleButtonDown : MessageType::MiddleButtonUp); break;
        default: break;  // extra buttons have no message
    }
}

void dispatchWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: dispatch(MessageType::Close); break;
        case SDL_WINDOWEVENT_EXPOSED: dispatch(MessageType::Paint); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: windowSizeChanged(event.data1, event.data2); break;
        default: break;
    }
}

bool forHostWindow(Uint32 windowId) { return window && windowId == SDL_GetWindowID(window); }

// Keys and the close request of a cover window count as the host window's.
bool forAnyOwnWindow(Uint32 windowId) { return forHostWindow(windowId) || coverWindowWithId(windowId); }

// A cover that shows a view is repainted, as the host window is, from the last frame.
void handleCoverWindowEvent(const SDL_WindowEvent& event) {
    SDL_Window* cover = coverWindowWithId(event.windowID);
    if (!cover) return;
    if (event.event == SDL_WINDOWEVENT_CLOSE) dispatch(MessageType::Close);
    else if (event.event == SDL_WINDOWEVENT_EXPOSED && showsViews()) dispatch(MessageType::Paint);
    else if (event.event == SDL_WINDOWEVENT_EXPOSED) paintCoverWindow(cover);
}

void handleSdlEvent(const SDL_Event& event) {
    if (event.type == timerEventType.load()) {
        deliverTimerEvent(event.user);
        return;
    }
    switch (event.type) {
        case SDL_QUIT:  // SIGINT or SIGTERM (or the last window closing): a close request
            if (window) dispatch(MessageType::Close);
            break;
        case SDL_WINDOWEVENT:
            if (forHostWindow(event.window.windowID)) dispatchWindowEvent(event.window);
            else handleCoverWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (!forAnyOwnWindow(event.key.windowID)) break;
            const bool down = event.type == SDL_KEYDOWN;
            const std::uint32_t flags =
                keyRepeatCount | (down ? (event.key.repeat ? keyWasDown : 0) : keyWasDown | keyGoingUp);
            dispatch(down ? MessageType::KeyDown : MessageType::KeyUp, virtualKeyCode(event.key.keysym), flags);
            break;
        }
        case SDL_MOUSEMOTION:
            if (forHostWindow(event.motion.windowID)) dispatch(MessageType::MouseMove, 0, packPoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (forHostWindow(event.button.windowID)) dispatchButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            if (!forHostWindow(event.wheel.windowID)) break;
            const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            const auto distance = static_cast<std::uint16_t>(static_cast<std::int16_t>(steps * wheelDelta));
            dispatch(MessageType::MouseWheel, (static_cast<std::uint32_t>(distance) << 16) | wheelKeyState());
            break;
        }
        default: break;  // the wake-up event and everything else: nothing to dispatch
    }
}

// SDL's connection to the X server, when the window is an X11 one.
Display* sdlDisplayOf(SDL_Window* sdlWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

// Waits up to timeoutMs until SDL's connection, ours or the wake signal has
// something; not at all when events were already read and queued.
void waitOnConnections(Display* sdlDisplay, int timeoutMs) {
    XFlush(sdlDisplay);
    if (XEventsQueued(sdlDisplay, QueuedAlready) > 0 || x11::displayEventsQueued()) return;
    pollfd fds[3] = {{ConnectionNumber(sdlDisplay), POLLIN, 0},
                     {wakeSignalFd(), POLLIN, 0},
                     {x11::displayEventsFd(), POLLIN, 0}};  // -1: not polled
    poll(fds, 3, timeoutMs);
}

void handleSdlEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleSdlEvent(event);
}

// The display watch's events and the completions of our images' puts come
// on the program's own connection: they are read after every wait, before
// a present that waits for them is offered again. A wake raised while the
// loop went over to SDL's wait ends that wait before it starts.
void handleNextSdlEvents() {
    Display* sdlDisplay = wakeSignalFd() >= 0 ? sdlDisplayOf(window) : nullptr;
    waitsInOwnPoll = sdlDisplay != nullptr;
    SDL_Event event;
    if (sdlDisplay) {
        waitOnConnections(sdlDisplay, longestWaitMs);
        takeWakeSignal();
        handleSdlEvents();
    } else if (takeWakeSignal()) {
        handleSdlEvents();
    } else if (SDL_WaitEventTimeout(&event, longestWaitMs)) {
        handleSdlEvent(event);
    }
    x11::readDisplayState();
    if (x11::monitorsChanged()) followMonitors();
    runPendingCalls();
}

// In a host's window the X connection is waited on; SDL's queue only
// brings the window timers. The power state is read before the presents
// waiting in the queue are offered again.
void handleNextHostWindowEvents() {
    x11::handleHostWindowEvents(longestWaitMs);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == timerEventType.load()) deliverTimerEvent(event.user);
    }
    x11::readDisplayState();
    runPendingCalls();
}

}  // namespace

// The signal first, then the check: a loop that stops polling after the
// check still finds the signal raised before its SDL wait.
void wakeWindowThread() {
    raiseWakeSignal();
    if (x11::hostWindowActive() || waitsInOwnPoll.load()) return;
    SDL_Event event{};
    event.type = wakeEventType.load();
    SDL_PushEvent(&event);
}


int runMessageLoop() {
    while (!sdl::quitPosted.load()) {
        if (x11::previewActive()) {
            x11::handleNextPreviewEvent();
        } else if (x11::hostWindowActive()) {
            sdl::handleNextHostWindowEvents();
        } else if (SDL_WasInit(SDL_INIT_EVENTS)) {
            sdl::handleNextSdlEvents();
        } else {
            break;  // no display was opened: no message can ever arrive
        }
    }
    return sdl::quitCode.load();
}

void postQuitMessage(int code) {
    sdl::quitCode = code;
    sdl::quitPosted = true;
    if (sdl::wakeEventType.load() != 0) sdl::wakeWindowThread();  // when posted from another thread
}

}  // namespace lumivortex::platform::sdl
