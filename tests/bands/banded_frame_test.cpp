// Banded drawing gives the same picture for every layout. The program (the
// animation, or a gallery scene) runs with one thread and one band, the
// frame the way it was always drawn; then, in every frame, before the
// overlays, the same recorded sprites are drawn again in another layout and
// the picture must equal the first one bit for bit. The layouts, band
// heights 1, 7, 64 and the automatic choice on 1 to 4 threads, take turns
// from frame to frame, so each is compared in every sixteenth frame. The
// sizes are the tests' usual one and an odd one, whose last band is short
// and whose centre lies between pixels.
//
// The scene's frames are normally drawn band by band during the present,
// the overlays recorded first and drawn by each band. A second test holds
// the window's frames, drawn that way in several layouts, to the frames
// finished first and then presented.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "bands/program_run.h"
#include "framebuffer/frame_buffer.h"
#include "framebuffer/trails.h"
#include "gallery/gallery.h"
#include "host/frame_rate.h"
#include "host/input_state.h"
#include "platform/headless/headless.h"
#include "render/band_workers.h"
#include "render/render_pipeline.h"
#include "scene/scene_program.h"

#ifndef LUMI_BANDED_TEST_FRAMES
#define LUMI_BANDED_TEST_FRAMES 300
#endif

namespace lumivortex {
namespace {

namespace headless = platform::headless;

constexpr int framesToCompare = LUMI_BANDED_TEST_FRAMES;
constexpr int bandHeights[] = {1, 7, 64, 0};  // 0: chosen from the thread count and width
constexpr int oneBand = rowTableCapacity;       // taller than any frame: the viewport in one band

struct Mismatch {
    int frame, threads, bandHeight;
};

int framesDone = 0;
DrawHook sceneHook = nullptr;
std::vector<Mismatch> mismatches;

constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ull;

// FNV-1a, a pixel at a time, continued from `hash`.
std::uint64_t hashPixels(std::uint64_t hash, const std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ pixels[i]) * 1099511628211ull;
    return hash;
}

// FNV-1a over the viewport, top row first.
std::uint64_t viewportChecksum() {
    std::uint64_t hash = fnvOffsetBasis;
    for (int y = 0; y < viewportHeight; ++y)
        hash = hashPixels(hash, framePixels + rowOffsets[y], static_cast<std::size_t>(viewportWidth));
    return hash;
}

// On the worker, after the frame's bands and before its overlays.
void drawAgainInAnotherLayout() {
    const std::uint64_t reference = viewportChecksum();
    const int threads = 1 + framesDone % 4;
    const int height = bandHeights[framesDone / 4 % std::size(bandHeights)];
    renderThreads = threads;
    renderBandHeight = height;
    drawFrameBands(true);
    if (viewportChecksum() != reference) mismatches.push_back({framesDone + 1, threads, height});
    renderThreads = 1;
    renderBandHeight = oneBand;
    sceneHook();
}

// Frame boundary, on the worker: from the first frame on, the overlays are
// drawn through the comparison; Esc after the last frame.
void countFrame(int) {
    if (drawHook != drawAgainInAnotherLayout) {
        sceneHook = drawHook;
        drawHook = drawAgainInAnotherLayout;
    }
    if (++framesDone == framesToCompare) onKeyUp(testing::keyEscape);
}

struct BandedCase {
    const char* program;  // "animation" or a gallery scene
    int width, height;
};

std::string caseName(const ::testing::TestParamInfo<BandedCase>& info) {
    return std::string(info.param.program) + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

class BandedFrameTest : public ::testing::TestWithParam<BandedCase> {
protected:
    void SetUp() override {
        testing::prepareProgramRun(GetParam().width, GetParam().height, countFrame);
        framesDone = 0;
        mismatches.clear();
        renderThreads = 1;
        renderBandHeight = oneBand;
        const std::string program = GetParam().program;
        if (program == "animation")
            initialiseProgram();
        else
            ASSERT_TRUE(gallery::configureGallery(program));
    }
    void TearDown() override {
        if (drawHook == drawAgainInAnotherLayout) drawHook = sceneHook;
        renderBandHeight = 0;
        testing::endProgramRun();
    }
};

TEST_P(BandedFrameTest, EveryBandLayoutDrawsTheSamePicture) {
    EXPECT_EQ(testing::runProgram(), 0);
    EXPECT_TRUE(headless::messageBoxes().empty());
    EXPECT_EQ(framesDone, framesToCompare);
    EXPECT_EQ(fadeAmount, 0);  // every band clears its rows: the layouts start alike
    for (const Mismatch& m : mismatches)
        ADD_FAILURE() << "frame " << m.frame << " on " << m.threads << " threads, band height " << m.bandHeight;
}

INSTANTIATE_TEST_SUITE_P(Programs, BandedFrameTest,
                         ::testing::Values(BandedCase{"animation", 640, 360}, BandedCase{"animation", 1001, 563},
                                           BandedCase{"balls", 640, 360}, BandedCase{"balls", 1001, 563},
                                           BandedCase{"discs", 640, 360}, BandedCase{"discs", 1001, 563},
                                           BandedCase{"links", 640, 360}, BandedCase{"links", 1001, 563}),
                         caseName);

constexpr int framesToPresent = 40;
std::vector<std::uint64_t> shownChecksums;
DrawHook overlaysHook = nullptr;

// On the window thread, after every present: FNV-1a over the window.
void checksumShown(const platform::headless::FrameView& view) {
    const std::size_t count = static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height);
    shownChecksums.push_back(hashPixels(fnvOffsetBasis, view.pixels, count));
}

// The scene's overlays, drawn once the frame buffer is finished: a hook
// other than the overlay hook keeps the bands out of the present.
void overlaysAfterTheBands() { overlaysHook(); }

void countPresentedFrame(int) {
    if (++framesDone == framesToPresent) onKeyUp(testing::keyEscape);
}

// From the second frame on, the frames are finished before they are
// presented.
void countFinishedFrame(int frame) {
    if (drawHook != overlaysAfterTheBands) {
        overlaysHook = drawHook;
        drawHook = overlaysAfterTheBands;
    }
    countPresentedFrame(frame);
}

struct Layout {
    int threads, bandHeight;
};

// Checksums of the window after each present of the animation at 1001 x 563.
std::vector<std::uint64_t> presentedChecksums(Layout layout, void (*pacer)(int)) {
    testing::prepareProgramRun(1001, 563, pacer);
    headless::setPresentCallback(checksumShown);
    framesDone = 0;
    shownChecksums.clear();
    renderThreads = layout.threads;
    renderBandHeight = layout.bandHeight;
    initialiseProgram();
    EXPECT_EQ(testing::runProgram(), 0);
    EXPECT_EQ(framesDone, framesToPresent);
    if (drawHook == overlaysAfterTheBands) drawHook = overlaysHook;
    renderBandHeight = 0;
    testing::endProgramRun();
    return shownChecksums;
}

TEST(FramesDrawnWhilePresented, ShowWhatFramesFinishedFirstShow) {
    const std::vector<std::uint64_t> finished = presentedChecksums({1, oneBand}, countFinishedFrame);
    ASSERT_GE(finished.size(), static_cast<std::size_t>(framesToPresent));
    for (Layout layout : {Layout{1, 0}, Layout{2, 1}, Layout{3, 7}, Layout{4, 64}, Layout{2, 0}}) {
        EXPECT_TRUE(presentedChecksums(layout, countPresentedFrame) == finished)
            << layout.threads << " threads, band height " << layout.bandHeight;
    }
}

}  // namespace
}  // namespace lumivortex
