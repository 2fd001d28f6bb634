// For tests in which this thread plays the window thread of the
// cross-thread queue (cross_thread_calls.h): handlers that do nothing but
// wake it and hand presents to the test's own handler, and a worker that
// presents one frame on a thread of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/common/cross_thread_calls.h"

namespace lumivortex::testing {

inline std::mutex wakeMutex;
inline std::condition_variable wakeCondition;
inline bool woken = false;  // guarded by wakeMutex

// The handlers' wake: a call is queued for this thread.
inline void wakeTestWindowThread() {
    std::lock_guard lock(wakeMutex);
    woken = true;
    wakeCondition.notify_all();
}

// Handlers with the test's present and nothing else to do.
inline platform::CallHandlers handlersPresentingWith(bool (*present)(const platform::PresentRequest&)) {
    return {wakeTestWindowThread,
            [](platform::Message&) -> long { return 0; },
            present,
            [] {},
            [](int, int) -> std::uint32_t* { return nullptr; },
            [](const platform::BoxRequest&) {}};
}

// The worker presenting the 2 x 2 `frame` on a thread of its own;
// constructed once the present is queued (the wake has come).
struct QueuedPresent {
    std::atomic<bool> returned{false};
    std::thread thread;

    explicit QueuedPresent(const std::uint32_t* frame) {
        {
            std::lock_guard lock(wakeMutex);
            woken = false;
        }
        thread = std::thread([this, frame] {
            platform::presentFromOtherThread({frame, 2, 2, 0, 0, 2, 2, nullptr});
            returned = true;
        });
        std::unique_lock lock(wakeMutex);
        wakeCondition.wait(lock, [] { return woken; });
    }
    ~QueuedPresent() {
        if (thread.joinable()) thread.join();
    }
};

}  // namespace lumivortex::testing
