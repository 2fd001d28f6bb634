// Presented frames copied in parts show the frame buffer unchanged.
//
// The animation runs on 1 to 4 render threads, the worker presenting to a
// window thread that copies each frame on the render threads, and after
// every present the whole window surface must equal the frame buffer the
// right way up. The odd size's last part is short and its rows do not
// split evenly between the threads. A second case drives the part split
// itself with a runner that takes the parts backwards: a clipped rectangle
// at an odd offset lands exactly where the one-pass copy puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bands/program_run.h"
#include "framebuffer/frame_buffer.h"
#include "host/input_state.h"
#include "platform/headless/headless.h"
#include "render/band_workers.h"
#include "scene/scene_program.h"

namespace lumivortex {
namespace {

namespace headless = platform::headless;

constexpr int framesToPresent = 12;

int framesDone = 0;
int presentsCompared = 0;
std::vector<std::size_t> mismatchedPresents;

void countFrame(int) {
    if (++framesDone == framesToPresent) onKeyUp(testing::keyEscape);
}

// On the window thread, while the worker waits in presentPixels: the frame
// buffer is still the one just presented.
void compareWithFrameBuffer(const headless::FrameView& view) {
    ++presentsCompared;
    if (view.width != frameWidth || view.height != frameHeight) {
        mismatchedPresents.push_back(view.index);
        return;
    }
    for (int row = 0; row < view.height; ++row) {
        const std::uint32_t* shown = view.pixels + static_cast<std::size_t>(row) * view.width;
        const std::uint32_t* drawn = framePixels + static_cast<std::size_t>(frameHeight - 1 - row) * frameWidth;
        if (!std::equal(shown, shown + view.width, drawn)) {
            mismatchedPresents.push_back(view.index);
            return;
        }
    }
}

struct PresentCase {
    int threads, width, height;
};

std::string caseName(const ::testing::TestParamInfo<PresentCase>& info) {
    return std::to_string(info.param.threads) + "threads_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

class PresentedFrameTest : public ::testing::TestWithParam<PresentCase> {
protected:
    void SetUp() override {
        testing::prepareProgramRun(GetParam().width, GetParam().height, countFrame);
        headless::setPresentCallback(compareWithFrameBuffer);
        framesDone = 0;
        presentsCompared = 0;
        mismatchedPresents.clear();
        renderThreads = GetParam().threads;
        initialiseProgram();
    }
    void TearDown() override { testing::endProgramRun(); }
};

TEST_P(PresentedFrameTest, WindowShowsTheFrameBufferAfterEveryPresent) {
    EXPECT_EQ(testing::runProgram(), 0);
    EXPECT_TRUE(headless::messageBoxes().empty());
    EXPECT_EQ(framesDone, framesToPresent);
    EXPECT_GE(presentsCompared, framesToPresent);
    for (std::size_t index : mismatchedPresents) ADD_FAILURE() << "present " << index << " differs";
}

INSTANTIATE_TEST_SUITE_P(Threads, PresentedFrameTest,
                         ::testing::Values(PresentCase{1, 1001, 563}, PresentCase{2, 1001, 563},
                                           PresentCase{3, 1001, 563}, PresentCase{4, 1001, 563},
                                           PresentCase{2, 640, 360}),
                         caseName);

std::vector<int> partsRun;

void runPartsBackwards(int partCount, platform::PartJob job) {
    for (int part = partCount - 1; part >= 0; --part) {
        partsRun.push_back(part);
        job(part);
    }
}

// The window surface after presenting `pixels` (bufferWidth x bufferHeight)
// into a window of 700 x 300 with the given runner.
std::vector<std::uint32_t> presentIntoWindow(const std::vector<std::uint32_t>& pixels, int bufferWidth,
                                             int bufferHeight, platform::PartRunner runner) {
    headless::reset();
    headless::setScreenSize(700, 300);
    EXPECT_TRUE(platform::initialise());
    EXPECT_TRUE(platform::createWindow("parts", 0, 0, 700, 300, platform::WindowStyle::Popup, "", 0,
                                       platform::defaultWindowProc));
    platform::setPresentRunner(runner);
    // From (13, 5), 1001 x 563: clipped by the window on the right and the
    // bottom, 295 rows copied.
    platform::presentPixels(pixels.data(), bufferWidth, bufferHeight, 13, 5, 1001, 563);
    std::vector<std::uint32_t> surface = headless::windowSurface().pixels;
    headless::reset();
    return surface;
}

TEST(PresentParts, PartsTakenInAnyOrderCopyWhatOnePassCopies) {
    constexpr int width = 1009, height = 571;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u);
    const std::vector<std::uint32_t> onePass = presentIntoWindow(pixels, width, height, nullptr);
    partsRun.clear();
    const std::vector<std::uint32_t> inParts = presentIntoWindow(pixels, width, height, runPartsBackwards);
    EXPECT_EQ(partsRun, (std::vector<int>{4, 3, 2, 1, 0}));  // 295 rows: four of 64 and one of 39
    ASSERT_EQ(inParts.size(), onePass.size());
    EXPECT_TRUE(inParts == onePass);
    // The one-pass copy itself: picture row r of the rectangle is memory
    // row height - 1 - r, and the window outside the rectangle stays black.
    EXPECT_EQ(onePass[5 * 700 + 13], pixels[static_cast<std::size_t>(height - 1 - 5) * width + 13]);
    EXPECT_EQ(onePass[299 * 700 + 699], pixels[static_cast<std::size_t>(height - 1 - 299) * width + 699]);
    EXPECT_EQ(onePass[4 * 700 + 13], 0u);
    EXPECT_EQ(onePass[5 * 700 + 12], 0u);
}

}  // namespace
}  // namespace lumivortex
