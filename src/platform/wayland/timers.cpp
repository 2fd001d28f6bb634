// Window timers: identifier -> period and next due time, guarded by a mutex
// because the worker starts and stops timers too. The loop sleeps until the
// next one is due; each fires on the window thread, then is due a period
// later (a late loop fires it once, not once per missed period).
#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/wayland/backend_state.h"

namespace lumivortex::platform::wayland {
namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    unsigned id;
    std::chrono::milliseconds period;
    Clock::time_point due;
};

std::mutex timerMutex;
std::vector<Timer> timers;  // guarded by timerMutex

// Takes the first due timer's id and sets its next due time; false when
// none is due.
bool takeDueTimer(unsigned& id) {
    std::lock_guard lock(timerMutex);
    const Clock::time_point now = Clock::now();
    for (Timer& timer : timers) {
        if (timer.due > now) continue;
        timer.due = now + timer.period;
        id = timer.id;
        return true;
    }
    return false;
}

}  // namespace

int msUntilNextTimer() {
    std::lock_guard lock(timerMutex);
    if (timers.empty()) return -1;
    Clock::time_point next = Clock::time_point::max();
    for (const Timer& timer : timers) next = std::min(next, timer.due);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::max<long long>(wait, 0));
}

// The lock is not held while the procedure runs: it may set or kill timers.
void fireDueTimers() {
    unsigned id = 0;
    for (std::size_t fired = 0; fired < 64 && takeDueTimer(id); ++fired) dispatch(MessageType::Timer, id);
}

void killAllTimers() {
    std::lock_guard lock(timerMutex);
    timers.clear();
}

void setTimer(unsigned id, unsigned periodMs) {
    {
        std::lock_guard lock(timerMutex);
        std::erase_if(timers, [&](const Timer& timer) { return timer.id == id; });
        const std::chrono::milliseconds period(std::max(periodMs, 1u));
        timers.push_back({id, period, Clock::now() + period});
    }
    wakeWindowThread();  // the loop's wait may now be too long
}

void killTimer(unsigned id) {
    std::lock_guard lock(timerMutex);
    std::erase_if(timers, [&](const Timer& timer) { return timer.id == id; });
}

}  // namespace lumivortex::platform::wayland
