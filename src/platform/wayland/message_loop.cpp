// The window thread's loop: waits on the compositor's socket, a wake-up file
// (other threads' calls, timers changed, the quit message) and the next
// timer or overlay end, then dispatches what arrived, fires due timers, ends
// an overlay whose key stayed down, and runs the queued calls, until the
// quit message. A broken connection (the compositor went away) is a close
// request, so the program ends through its usual path.
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/common/wake_signal.h"
#include "platform/wayland/backend_state.h"

namespace lumivortex::platform::wayland {
namespace {

std::atomic<bool> quitPosted{false};
std::atomic<int> quitCode{0};
std::atomic<std::thread::id> windowThread{};
bool connectionBroken = false;  // window thread

// Upper bound on one wait, so that no missed wake-up can stall the loop.
constexpr int longestWaitMs = 100;

// Reads and dispatches the compositor's events, waiting up to timeoutMs for
// them or for a wake-up. False once the connection is broken.
bool pumpEvents(int timeoutMs) {
    wl_display* display = globals.display;
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    pollfd waits[2] = {{wl_display_get_fd(display), POLLIN, 0}, {wakeSignalFd(), POLLIN, 0}};
    const int ready = poll(waits, 2, timeoutMs);
    if (ready > 0 && (waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        if (wl_display_read_events(display) < 0) return false;
    } else {
        wl_display_cancel_read(display);
    }
    if (ready > 0 && (waits[1].revents & POLLIN) != 0) takeWakeSignal();
    return wl_display_dispatch_pending(display) >= 0;
}

int nextWaitMs() {
    int wait = longestWaitMs;
    for (const int due : {msUntilNextTimer(), msUntilKeyEnd()}) {
        if (due >= 0) wait = std::min(wait, due);
    }
    return wait;
}

void handleNextEvents() {
    if (!connectionBroken && !pumpEvents(nextWaitMs())) {
        connectionBroken = true;
        connectionLost();
    }
    if (connectionBroken) {
        // Nothing more can arrive from the compositor; the close request
        // has been made, and the quit message follows from it.
        if (!quitPosted.load()) postQuitMessage(0);
        return;
    }
    fireDueTimers();
    endOnHeldKeys();
    runPendingCalls();
}

}  // namespace

void wakeWindowThread() { raiseWakeSignal(); }

void becomeWindowThread() { windowThread = std::this_thread::get_id(); }
bool onWindowThread() { return windowThread.load() == std::this_thread::get_id(); }

int runMessageLoop() {
    while (!quitPosted.load() && globals.display != nullptr) handleNextEvents();
    return quitCode.load();
}

void postQuitMessage(int code) {
    quitCode = code;
    quitPosted = true;
    wakeWindowThread();  // when posted from another thread
}

}  // namespace lumivortex::platform::wayland
