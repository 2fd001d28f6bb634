// The cross-thread queue as both Linux backends use it to stop drawing: a
// present the window refuses holds its caller (the worker) until a later
// run on the window thread takes it, or until the window goes away. The
// handlers here are fakes; this thread plays the window thread.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/common/cross_thread_calls.h"

namespace lumivortex::platform {
namespace {

std::mutex wakeMutex;
std::condition_variable wakeSignal;
bool woken = false;                    // guarded by wakeMutex
std::atomic<bool> refusing{true};
std::atomic<const std::uint32_t*> taken{nullptr};  // the pixels of the last present taken

void wake() {
    std::lock_guard lock(wakeMutex);
    woken = true;
    wakeSignal.notify_all();
}

bool present(const PresentRequest& request) {
    if (refusing) return false;
    taken = request.pixels;
    return true;
}

long dispatchNothing(Message&) { return 0; }
void showNothing() {}
std::uint32_t* lendNothing(int, int) { return nullptr; }
void showNoBox(const BoxRequest&) {}

const CallHandlers fakeHandlers{wake, dispatchNothing, present, showNothing, lendNothing, showNoBox};

// A worker presenting one frame on a thread of its own.
struct Presenter {
    std::uint32_t pixels[4] = {};
    std::atomic<bool> returned{false};
    std::thread thread;

    Presenter() {
        {
            std::lock_guard lock(wakeMutex);
            woken = false;
        }
        thread = std::thread([this] {
            presentFromOtherThread({pixels, 2, 2, 0, 0, 2, 2, nullptr});
            returned = true;
        });
        // The window thread is woken once the present is queued.
        std::unique_lock lock(wakeMutex);
        wakeSignal.wait(lock, [] { return woken; });
    }
    ~Presenter() {
        if (thread.joinable()) thread.join();
    }
};

class CrossThreadCalls : public ::testing::Test {
protected:
    void SetUp() override {
        refusing = true;
        taken = nullptr;
        openCrossThreadCalls(fakeHandlers);
    }
    void TearDown() override { closeCrossThreadCalls(); }
};

TEST_F(CrossThreadCalls, RefusedPresentWaitsUntilALaterRunTakesIt) {
    Presenter worker;
    runPendingCalls();
    runPendingCalls();
    EXPECT_FALSE(worker.returned);
    EXPECT_EQ(taken.load(), nullptr);

    refusing = false;
    runPendingCalls();
    // The refused present itself is the one taken, and only then is its
    // caller released.
    EXPECT_EQ(taken.load(), worker.pixels);
    worker.thread.join();
    EXPECT_TRUE(worker.returned);
}

TEST_F(CrossThreadCalls, ClosingReleasesARefusedPresent) {
    Presenter worker;
    runPendingCalls();
    EXPECT_FALSE(worker.returned);
    closeCrossThreadCalls();
    worker.thread.join();
    EXPECT_EQ(taken.load(), nullptr);
}

}  // namespace
}  // namespace lumivortex::platform
