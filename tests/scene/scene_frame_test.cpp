// A whole rendered frame, pinned: frame 300 of the program at 640 x 360
// with a fixed seed, as presented to the window. The headless clock is
// manual, so the meter measures no work (no half resolution) and the
// legend's ten seconds have not passed at frame 300 (33 ms per frame). Any
// change to the picture the program draws (set-up numbers, hook order, a
// kernel, the overlays) changes the checksum. The frames are the same when
// the window lends its images to draw them in (each image then holds the
// frame before last when a frame starts), and when the automatic thread
// count changes on the way (frames made heavy, then light again, by a
// present that takes time). At half resolution (switched on at the first
// frame) the expanded frames are the same in the frame buffer and in lent
// images, which are top-down where the buffer is bottom-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>

#include "host/host_main.h"
#include "render/band_workers.h"
#include "scene/scene_objects.h"
#include "scene_fixture.h"

namespace lumivortex::testing {
namespace {

namespace headless = platform::headless;

// FNV-1a over the window surface, rows top to bottom.
std::uint64_t surfaceChecksum(const headless::FrameView& view) {
    std::uint64_t hash = 14695981039346656037ull;
    const std::size_t count = static_cast<std::size_t>(view.width) * view.height;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p = view.pixels[i];
        for (int b = 0; b < 4; ++b, p >>= 8) hash = (hash ^ (p & 0xFF)) * 1099511628211ull;
    }
    return hash;
}

struct FrameCase {
    const char* name;
    bool lendsImages;
    bool threadsChanging;
    bool halfResolution;
    std::uint64_t checksum;
};

constexpr std::uint64_t fullResolutionFrame = 0x563d5d9ae74dbdeeull;
constexpr std::uint64_t halfResolutionFrame = 0x84f139a0bbf1d165ull;

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class SceneFrameTest : public SceneTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SceneFrameTest, FrameThreeHundredIsPinned) {
    const FrameCase c = GetParam();
    headless::setLendsFrameImages(c.lendsImages);
    renderThreads = 0;
    constexpr int pinnedFrame = 300;
    // Frames 1 to 150 take 70 % of their period (still far above the half-
    // resolution limit): threads are added, and go once frames are light.
    constexpr int heavyFrames = 150;
    constexpr std::uint64_t heavyWorkTicks = 2333;
    std::uint64_t checksum = 0;
    int framesSeen = 0;
    int mostThreads = 1;
    headless::setPresentCallback([&](const headless::FrameView& view) {
        // frameCounter stops at 200, so the frames are counted here; the
        // first frame presents twice (the cleared buffer, then the picture).
        if (view.index == 0) return;
        ++framesSeen;
        if (c.halfResolution) programOptions.resolution = ResolutionChoice::Half;
        mostThreads = std::max(mostThreads, renderThreadCount());
        if (c.threadsChanging && framesSeen <= heavyFrames) headless::advanceClock(heavyWorkTicks);
        if (framesSeen != pinnedFrame) return;
        ASSERT_EQ(view.width, sceneTestWidth);
        ASSERT_EQ(view.height, sceneTestHeight);
        checksum = surfaceChecksum(view);
        typeEscape();
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(framesSeen, pinnedFrame);
    EXPECT_TRUE(headless::messageBoxes().empty());
    EXPECT_EQ(halfResRequested, c.halfResolution ? 1 : 0);
    EXPECT_EQ(checksum, c.checksum) << std::hex << checksum;
    if (c.lendsImages) {
        EXPECT_GE(headless::lentImagePresentCount(), std::size_t{pinnedFrame});
    }
    if (c.threadsChanging && std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(mostThreads, 1);
        EXPECT_EQ(renderThreadCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, SceneFrameTest,
    ::testing::Values(FrameCase{"IntoOwnBuffer", false, false, false, fullResolutionFrame},
                      FrameCase{"IntoLentImages", true, false, false, fullResolutionFrame},
                      FrameCase{"ThreadsChanging", false, true, false, fullResolutionFrame},
                      FrameCase{"HalfResolution", false, false, true, halfResolutionFrame},
                      FrameCase{"HalfResolutionIntoLentImages", true, false, true, halfResolutionFrame}),
    [](const ::testing::TestParamInfo<FrameCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace lumivortex::testing
