// The automatic render-thread count: one thread while frames are light, a
// thread more only when frames take over half their period for a second,
// never more often than once in three seconds, and back to fewer once the
// frames would still be light without the extra thread. A forced count
// (--threads) is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/clock.h"
#include "render/band_workers.h"
#include "render/thread_governor.h"

namespace lumivortex {
namespace {

constexpr int framesPerSecond = 30;
constexpr std::uint64_t period = ticksPerSecond / framesPerSecond;

// Feeds `frames` frames whose work takes `percent` of the period; returns
// the count chosen after each, so that a test can see when it changed.
std::vector<int> feed(int frames, std::uint64_t percent) {
    std::vector<int> counts;
    for (int i = 0; i < frames; ++i) {
        noteFrameWork(period * percent / 100, framesPerSecond);
        counts.push_back(automaticRenderThreads());
    }
    return counts;
}

int firstChange(const std::vector<int>& counts, int from) {
    const auto it = std::find_if(counts.begin(), counts.end(), [&](int count) { return count != from; });
    return it == counts.end() ? -1 : static_cast<int>(it - counts.begin());
}

int coreLimit() { return threadsPerCore(); }

class ThreadGovernorTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderThreads = 0;
        resetThreadGovernor();
    }
    void TearDown() override {
        renderThreads = 0;
        resetThreadGovernor();
    }
};

TEST_F(ThreadGovernorTest, LightFramesKeepOneThread) {
    for (const std::uint64_t percent : {0u, 10u, 33u, 49u}) {
        resetThreadGovernor();
        EXPECT_EQ(firstChange(feed(600, percent), 1), -1) << percent << " % of the period";
    }
    EXPECT_EQ(renderThreadCount(), 1);
}

TEST_F(ThreadGovernorTest, HeavyFramesAddThreadsOneAtATimeEveryThreeSeconds) {
    if (coreLimit() < 2) GTEST_SKIP() << "one core: there is no thread to add";
    const std::vector<int> counts = feed(90 * coreLimit() + 90, 80);
    // No change before three seconds of frames, then one thread more each
    // three seconds, up to one per core.
    EXPECT_EQ(firstChange(counts, 1), 89);
    for (std::size_t i = 1; i < counts.size(); ++i) {
        ASSERT_LE(counts[i] - counts[i - 1], 1) << "frame " << i;
        ASSERT_GE(counts[i], counts[i - 1]) << "frame " << i;
    }
    EXPECT_EQ(counts.back(), coreLimit());
    EXPECT_EQ(renderThreadCount(), coreLimit());
}

TEST_F(ThreadGovernorTest, ThreadsGoOnlyWhenFramesWouldStayLightWithout) {
    if (coreLimit() < 2) GTEST_SKIP() << "one core: there is no thread to add";
    feed(90, 80);
    ASSERT_EQ(automaticRenderThreads(), 2);
    // With two threads at 20 % of the period, one thread would need about
    // 40 %: over a third, so both stay (the count does not flap).
    EXPECT_EQ(firstChange(feed(600, 20), 2), -1);
    // At 15 % one thread needs about 30 %: one goes, within the second
    // of frames that shows it.
    const int dropped = firstChange(feed(200, 15), 2);
    EXPECT_GE(dropped, 0);
    EXPECT_LT(dropped, 30);
    EXPECT_EQ(automaticRenderThreads(), 1);
}

TEST_F(ThreadGovernorTest, AForcedCountIsLeftAlone) {
    renderThreads = 3;
    feed(300, 90);
    EXPECT_EQ(renderThreadCount(), 3);
    renderThreads = 0;
    EXPECT_EQ(renderThreadCount(), 1);  // the frames of a forced count did not count
}

}  // namespace
}  // namespace lumivortex
