// The cross-thread queue as both Linux backends use it to stop drawing: a
// present the window refuses holds its caller (the worker) until a later
// run on the window thread takes it, or until the window goes away. The
// handlers here are fakes; this thread plays the window thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "platform/common/cross_thread_calls.h"
#include "queued_present.h"

namespace lumivortex::platform {
namespace {

std::atomic<bool> refusing{true};
std::atomic<const std::uint32_t*> taken{nullptr};  // the pixels of the last present taken

bool present(const PresentRequest& request) {
    if (refusing) return false;
    taken = request.pixels;
    return true;
}

const CallHandlers fakeHandlers = lumivortex::testing::handlersPresentingWith(present);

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
    const std::uint32_t pixels[4] = {};
    lumivortex::testing::QueuedPresent worker(pixels);
    runPendingCalls();
    runPendingCalls();
    EXPECT_FALSE(worker.returned);
    EXPECT_EQ(taken.load(), nullptr);

    refusing = false;
    runPendingCalls();
    // The refused present itself is the one taken, and only then is its
    // caller released.
    EXPECT_EQ(taken.load(), pixels);
    worker.thread.join();
    EXPECT_TRUE(worker.returned);
}

TEST_F(CrossThreadCalls, ClosingReleasesARefusedPresent) {
    const std::uint32_t pixels[4] = {};
    lumivortex::testing::QueuedPresent worker(pixels);
    runPendingCalls();
    EXPECT_FALSE(worker.returned);
    closeCrossThreadCalls();
    worker.thread.join();
    EXPECT_EQ(taken.load(), nullptr);
}

}  // namespace
}  // namespace lumivortex::platform
