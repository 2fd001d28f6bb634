// The window thread's wake signal: a raise from another thread ends a poll
// of its descriptor, and taking it lowers it, however often it was raised.
#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

#include "platform/common/wake_signal.h"

namespace lumivortex::platform {
namespace {

TEST(WakeSignal, RaisesOnceForManyRaisesAndLowersWhenTaken) {
    ASSERT_TRUE(openWakeSignal());
    ASSERT_TRUE(openWakeSignal());  // a second open keeps the same signal
    ASSERT_GE(wakeSignalFd(), 0);
    takeWakeSignal();
    EXPECT_FALSE(takeWakeSignal());
    raiseWakeSignal();
    raiseWakeSignal();
    EXPECT_TRUE(takeWakeSignal());
    EXPECT_FALSE(takeWakeSignal());
}

TEST(WakeSignal, RaiseFromAnotherThreadEndsThePoll) {
    ASSERT_TRUE(openWakeSignal());
    takeWakeSignal();
    std::thread raiser([] { raiseWakeSignal(); });
    pollfd fd{wakeSignalFd(), POLLIN, 0};
    const int ready = poll(&fd, 1, 60000);  // not raised: the whole minute
    raiser.join();
    ASSERT_EQ(ready, 1);
    EXPECT_TRUE(fd.revents & POLLIN);
    EXPECT_TRUE(takeWakeSignal());
}

}  // namespace
}  // namespace lumivortex::platform
