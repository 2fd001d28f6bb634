// Presented frames copied in parts show the frame buffer unchanged.
//
// The animation runs on 1 to 4 render threads, the worker presenting to a
// window thread that copies each frame on the render threads, and after
// every present the whole window surface must equal the frame buffer the
// right way up. The odd size's last part is short and its rows do not
// split evenly between the threads; with images lent by the window, the
// frames drawn straight into them show the same. A second case drives the part split
// itself with a runner that takes the parts backwards: a clipped rectangle
// at an odd offset lands exactly where the one-pass copy puts it. The last
// cases present a frame whose parts are drawn during the present.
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
        const int memoryRow = memoryTopDown ? row : frameHeight - 1 - row;  // a lent image is top-down
        const std::uint32_t* drawn = framePixels + static_cast<std::size_t>(memoryRow) * frameWidth;
        if (!std::equal(shown, shown + view.width, drawn)) {
            mismatchedPresents.push_back(view.index);
            return;
        }
    }
}

struct PresentCase {
    int threads, width, height;
    bool lendsImages = false;  // the frames are drawn into images the window lends
};

std::string caseName(const ::testing::TestParamInfo<PresentCase>& info) {
    return std::to_string(info.param.threads) + "threads_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height) + (info.param.lendsImages ? "_lent" : "");
}

class PresentedFrameTest : public ::testing::TestWithParam<PresentCase> {
protected:
    void SetUp() override {
        testing::prepareProgramRun(GetParam().width, GetParam().height, countFrame);
        headless::setPresentCallback(compareWithFrameBuffer);
        headless::setLendsFrameImages(GetParam().lendsImages);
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
    if (GetParam().lendsImages) {
        EXPECT_GE(headless::lentImagePresentCount(), std::size_t{framesToPresent - 1});
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, PresentedFrameTest,
                         ::testing::Values(PresentCase{1, 1001, 563}, PresentCase{2, 1001, 563},
                                           PresentCase{3, 1001, 563}, PresentCase{4, 1001, 563},
                                           PresentCase{2, 640, 360}, PresentCase{1, 1001, 563, true},
                                           PresentCase{3, 1001, 563, true}),
                         caseName);

std::vector<int> partsRun;

void runPartsBackwards(int partCount, platform::PartJob job) {
    for (int part = partCount - 1; part >= 0; --part) {
        partsRun.push_back(part);
        job(part);
    }
}

// The window surface after presenting `pixels` (bufferWidth x bufferHeight)
// into a window of 700 x 300 with the given runner and preparation.
std::vector<std::uint32_t> presentIntoWindow(const std::vector<std::uint32_t>& pixels, int bufferWidth,
                                             int bufferHeight, platform::PartRunner runner,
                                             platform::RowPreparation* preparation = nullptr) {
    headless::reset();
    headless::setScreenSize(700, 300);
    EXPECT_TRUE(platform::initialise(platform::DisplayUse::OwnWindows));
    EXPECT_TRUE(platform::createWindow("parts", 0, 0, 700, 300, platform::WindowStyle::Popup, "", 0,
                                       platform::defaultWindowProc));
    platform::setPresentRunner(runner);
    // From (13, 5), 1001 x 563: clipped by the window on the right and the
    // bottom, 295 rows copied.
    platform::presentPixels(pixels.data(), bufferWidth, bufferHeight, 13, 5, 1001, 563, preparation);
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

// A frame buffer whose rows are drawn by the present: part k of picture rows
// from 7 on, 50 rows each, fills its rows (every column) with a pattern of
// its own. Rows 5 and 6 of the rectangle belong to no part.
constexpr int drawnWidth = 1009, drawnHeight = 571;
constexpr int firstDrawnRow = 7, rowsPerPart = 50;
constexpr int drawnParts = (5 + 563 - firstDrawnRow + rowsPerPart - 1) / rowsPerPart;  // 12, past the window's 300 rows
std::vector<std::uint32_t> drawnFrame;
std::vector<int> timesDrawn;

void drawPart(int part) {
    ++timesDrawn[static_cast<std::size_t>(part)];
    const int first = firstDrawnRow + part * rowsPerPart;
    for (int row = first; row < std::min(first + rowsPerPart, 5 + 563); ++row) {
        std::uint32_t* memoryRow = drawnFrame.data() + static_cast<std::size_t>(drawnHeight - 1 - row) * drawnWidth;
        for (int x = 0; x < drawnWidth; ++x) memoryRow[x] = 0xFF000000u | static_cast<std::uint32_t>(row * 4099 + x);
    }
}

struct DrawnCase {
    const char* name;
    platform::PartRunner runner;
};

class PartsDrawnByThePresent : public ::testing::TestWithParam<DrawnCase> {
protected:
    void SetUp() override {
        drawnFrame.assign(static_cast<std::size_t>(drawnWidth) * drawnHeight, 0xFF123456u);
        timesDrawn.assign(drawnParts, 0);
    }
    static platform::RowPreparation preparation() {
        platform::RowPreparation p;
        p.top = firstDrawnRow;
        p.partRows = rowsPerPart;
        p.partCount = drawnParts;
        p.drawPart = drawPart;
        return p;
    }
};

// Every part is drawn once, the ones below the window too, and before its
// rows are copied: the window shows the finished frame, rows 5 and 6 as
// they were.
TEST_P(PartsDrawnByThePresent, DrawsEveryPartOnceBeforeCopyingIt) {
    platform::RowPreparation drawing = preparation();
    const std::vector<std::uint32_t> shown =
        presentIntoWindow(drawnFrame, drawnWidth, drawnHeight, GetParam().runner, &drawing);
    EXPECT_TRUE(drawing.drawn);
    EXPECT_EQ(timesDrawn, std::vector<int>(drawnParts, 1));
    const std::vector<std::uint32_t> finished = presentIntoWindow(drawnFrame, drawnWidth, drawnHeight, nullptr);
    EXPECT_TRUE(shown == finished);
    EXPECT_EQ(shown[5 * 700 + 13], 0xFF123456u);
    EXPECT_EQ(shown[7 * 700 + 13], 0xFF000000u | (7 * 4099 + 13));
    EXPECT_EQ(shown[299 * 700 + 699], 0xFF000000u | (299 * 4099 + 699));
}

std::string drawnCaseName(const ::testing::TestParamInfo<DrawnCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Runners, PartsDrawnByThePresent,
                         ::testing::Values(DrawnCase{"OnePass", nullptr}, DrawnCase{"Backwards", runPartsBackwards}),
                         drawnCaseName);

// With no window nothing is presented and nothing drawn: the caller sees
// that and draws the parts itself.
TEST_F(PartsDrawnByThePresent, NoWindowDrawsNothing) {
    headless::reset();
    platform::RowPreparation drawing = preparation();
    platform::presentPixels(drawnFrame.data(), drawnWidth, drawnHeight, 13, 5, 1001, 563, &drawing);
    EXPECT_FALSE(drawing.drawn);
    EXPECT_EQ(timesDrawn, std::vector<int>(drawnParts, 0));
}

}  // namespace
}  // namespace lumivortex
