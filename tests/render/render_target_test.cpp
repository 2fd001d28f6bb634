// Render target: the depth buffer made with the frame buffer, its per-frame
// reset (viewport only, half-size part at half resolution) and restarts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framebuffer/depth_buffer.h"
#include "framebuffer/frame_buffer.h"
#include "framebuffer/half_resolution.h"
#include "framebuffer/render_target.h"
#include "host/host_config.h"

namespace lumivortex {
namespace {

class RenderTargetTest : public ::testing::Test {
protected:
    void SetUp() override { resetHostConfig(); }
    void TearDown() override {
        halfResRequested = 0;
        shutdownRenderTarget();
        resetHostConfig();
    }

    static int countDepth(std::int32_t value, std::size_t first, std::size_t count) {
        int n = 0;
        for (std::size_t i = first; i < first + count; ++i) n += depthBuffer[i] == value;
        return n;
    }
};

TEST_F(RenderTargetTest, DepthBufferStartsAtZeroAndResetsBehindEveryBall) {
    setFrameSize(1920, 1080);
    initRenderTarget();
    requireDepthBuffer();
    ASSERT_NE(depthBuffer, nullptr);
    ASSERT_NE(framePixels, nullptr);
    const std::size_t pixels = 1920u * 1080u;
    ASSERT_EQ(depthBufferSize, pixels);
    EXPECT_EQ(countDepth(0, 0, pixels), static_cast<int>(pixels));
    EXPECT_EQ(rowOffsets[0], 1920 * 1079);  // top-down rows
    clearDepthBuffer();
    EXPECT_EQ(countDepth(522133279, 0, pixels), static_cast<int>(pixels));
}

TEST_F(RenderTargetTest, ResetLeavesTheMarginsUntouched) {
    setFrameSize(240, 180);
    initRenderTarget();
    requireDepthBuffer();
    setViewportMargins(10, 10);
    clearDepthBuffer();
    for (int row = 0; row < 180; ++row) {
        for (int col = 0; col < 240; ++col) {
            const bool inside = col >= 10 && col < 230 && row >= 10 && row < 170;
            ASSERT_EQ(depthBuffer[row * 240 + col], inside ? depthClearValue : 0) << "(" << col << ", " << row << ")";
        }
    }
}

TEST_F(RenderTargetTest, AtHalfResolutionOnlyTheHalfSizePartIsReset) {
    setFrameSize(64, 48);
    initRenderTarget();
    requireDepthBuffer();
    halfResRequested = 1;
    updateHalfResolution();
    clearDepthBuffer();
    upscaleHalfResolution();
    EXPECT_EQ(countDepth(depthClearValue, 0, 32 * 24), 32 * 24);
    EXPECT_EQ(countDepth(0, 32 * 24, 64 * 48 - 32 * 24), 64 * 48 - 32 * 24);
}

TEST_F(RenderTargetTest, RestartAfterShutdownGivesAWorkingTarget) {
    setFrameSize(64, 48);
    initRenderTarget();
    halfResRequested = 1;
    updateHalfResolution();
    upscaleHalfResolution();
    shutdownRenderTarget();
    EXPECT_EQ(depthBuffer, nullptr);
    EXPECT_EQ(framePixels, nullptr);
    EXPECT_EQ(halfBuffer, nullptr);

    initRenderTarget();
    requireDepthBuffer();
    ASSERT_NE(depthBuffer, nullptr);
    ASSERT_NE(framePixels, nullptr);
    EXPECT_EQ(depthBufferSize, 64u * 48u);
    clearDepthBuffer();
    EXPECT_EQ(countDepth(depthClearValue, 0, 64 * 48), 64 * 48);
    // Initialising again without a shutdown starts from scratch as well.
    initRenderTarget();
    EXPECT_EQ(depthBuffer, nullptr);
    requireDepthBuffer();
    EXPECT_EQ(countDepth(0, 0, 64 * 48), 64 * 48);
}

// A host's window resized between two frames: the target takes the new size
// with its margins, whether half resolution was active or not, and the next
// frames (full or half) address only pixels of the new buffers.
TEST_F(RenderTargetTest, ResizeBetweenFramesMakesEverythingAnewForTheNewSize) {
    const struct {
        int width, height, margin;
        bool halfActive;
        int newWidth, newHeight;
        int newMarginX, newMarginY;  // the kept margin, clamped to the new size
    } cases[] = {
        {640, 360, 0, false, 1280, 720, 0, 0},
        {640, 360, 0, true, 320, 200, 0, 0},
        {1920, 1080, 10, true, 641, 361, 10, 10},
        {240, 180, 100, false, 40, 300, 12, 82},
        {64, 48, 0, true, 16, 16, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " -> " +
                     std::to_string(c.newWidth) + "x" + std::to_string(c.newHeight));
        halfResRequested = c.halfActive ? 1 : 0;
        setFrameSize(c.width, c.height);
        initRenderTarget();
        requireDepthBuffer();  // depth-tested sprites are defined
        setViewportMargins(c.margin, -1);
        updateHalfResolution();  // a frame in progress (half state installed) ...
        upscaleHalfResolution();  // ... and done, as at every frame boundary
        resizeRenderTarget(c.newWidth, c.newHeight);

        EXPECT_EQ(frameWidth, c.newWidth);
        EXPECT_EQ(frameHeight, c.newHeight);
        EXPECT_EQ(viewportLeft, c.newMarginX);
        EXPECT_EQ(viewportTop, c.newMarginY);
        EXPECT_EQ(viewportWidth, c.newWidth - 2 * c.newMarginX);
        EXPECT_EQ(viewportHeight, c.newHeight - 2 * c.newMarginY);
        EXPECT_DOUBLE_EQ(projectionScale, viewportHeight / 600.0);
        EXPECT_EQ(viewportChanged, 1);  // the next frame clears all of it
        EXPECT_EQ(halfResPrepared, 0);
        EXPECT_EQ(depthBufferSize, static_cast<std::size_t>(c.newWidth) * c.newHeight);
        ASSERT_NE(framePixels, nullptr);

        // Two frames at the new size: every viewport pixel is written through
        // the row table (the sanitizers catch a stale geometry), then read back.
        for (int frame = 0; frame < 2; ++frame) {
            updateHalfResolution();
            EXPECT_EQ(halfResActive, c.halfActive ? 1 : 0);
            for (int y = 0; y < viewportHeight; ++y)
                for (int x = 0; x < viewportWidth; ++x) framePixels[rowOffsets[y] + x] = 0xFF00FF00u;
            clearDepthBuffer();
            upscaleHalfResolution();
        }
        const std::uint32_t centre = framePixels[rowOffsets[viewportHeight / 2] + viewportWidth / 2];
        EXPECT_EQ(centre, 0xFF00FF00u);
        shutdownRenderTarget();
    }
}

TEST_F(RenderTargetTest, ResizeToTheCurrentSizeKeepsTheBuffers) {
    setFrameSize(320, 200);
    initRenderTarget();
    requireDepthBuffer();
    std::uint32_t* pixels = framePixels;
    std::int32_t* depth = depthBuffer;
    prepareFrame();  // the viewport change is shown
    resizeRenderTarget(320, 200);
    EXPECT_EQ(framePixels, pixels);
    EXPECT_EQ(depthBuffer, depth);
    EXPECT_EQ(viewportChanged, 0);
}

TEST_F(RenderTargetTest, DepthBufferIsMadeOnlyWhenRequiredAtTheStartedSize) {
    requireDepthBuffer();  // no target started: nothing to size it by
    EXPECT_EQ(depthBuffer, nullptr);

    setFrameSize(64, 48);
    initRenderTarget();
    EXPECT_EQ(depthBuffer, nullptr);
    clearDepthBuffer();  // a frame without depth-tested sprites
    halfResRequested = 1;
    updateHalfResolution();
    requireDepthBuffer();  // at half resolution, still for the whole frame
    ASSERT_NE(depthBuffer, nullptr);
    EXPECT_EQ(depthBufferSize, 64u * 48u);
    EXPECT_EQ(countDepth(0, 0, 64 * 48), 64 * 48);
    clearDepthBuffer();
    const std::int32_t* first = depthBuffer;
    requireDepthBuffer();  // kept, with its values
    EXPECT_EQ(depthBuffer, first);
    EXPECT_EQ(countDepth(depthClearValue, 0, 32 * 24), 32 * 24);
    upscaleHalfResolution();
}

}  // namespace
}  // namespace lumivortex
