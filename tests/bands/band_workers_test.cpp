// The band pool: every band of a job runs exactly once, on any thread
// count, also when the count changes from one job to the next.
#include "render/band_workers.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>

namespace lumivortex {
namespace {

constexpr int mostBands = 64;
std::array<std::atomic<int>, mostBands> runs;

void countRun(int band) { runs[static_cast<std::size_t>(band)].fetch_add(1); }

class BandWorkersTest : public ::testing::Test {
protected:
    void TearDown() override {
        stopBandWorkers();
        renderThreads = 0;
    }
};

TEST_F(BandWorkersTest, EveryBandRunsOnceOnAnyThreadCount) {
    for (const int threads : {1, 2, 3, 4}) {
        for (const int bandCount : {0, 1, 2, 7, mostBands}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << bandCount << " bands");
            for (auto& r : runs) r = 0;
            renderThreads = threads;
            runBands(bandCount, countRun);
            for (int band = 0; band < mostBands; ++band)
                ASSERT_EQ(runs[static_cast<std::size_t>(band)].load(), band < bandCount ? 1 : 0) << band;
        }
    }
}

}  // namespace
}  // namespace lumivortex
