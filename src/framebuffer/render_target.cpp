// Render target start-up and release. The half-resolution release is the
// one place that gives up the frame buffer, so both operations go through
// it; the depth buffer is sized for the full frame at start-up (whenever it
// is allocated) and serves the half frame from its first part.
#include "framebuffer/render_target.h"

#include <cstdint>

#include "framebuffer/depth_buffer.h"
#include "framebuffer/frame_buffer.h"
#include "framebuffer/half_resolution.h"
#include "host/memory.h"

namespace lumivortex {

namespace {

// Pixels of the frame the target was started with; 0 = no target.
std::size_t targetPixels = 0;

void releaseDepthBuffer() {
    globalBlockFree(depthBuffer);
    depthBuffer = nullptr;
    depthBufferSize = 0;
}

}  // namespace

void initRenderTarget() {
    releaseDepthBuffer();
    releaseHalfResolution();
    targetPixels = static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight);
    recreateFrameBuffer();
    buildRowTable(1);
}

void requireDepthBuffer() {
    if (depthBuffer != nullptr || targetPixels == 0) return;
    depthBufferSize = targetPixels;
    depthBuffer = static_cast<std::int32_t*>(globalBlockAlloc(depthBufferSize * sizeof(std::int32_t), 0));
}

void resizeRenderTarget(int width, int height) {
    restoreFullResolution();
    if (width == frameWidth && height == frameHeight) return;
    const int left = viewportLeft, top = viewportTop;
    const int keepFullScreen = fullScreen;  // the window keeps its style
    const bool depthTested = depthBuffer != nullptr;  // its sprites are still defined
    setFrameSize(width, height);
    fullScreen = keepFullScreen;
    setViewportMargins(left, top);
    initRenderTarget();
    if (depthTested) requireDepthBuffer();
}

void shutdownRenderTarget() {
    releaseDepthBuffer();
    releaseHalfResolution();
    targetPixels = 0;
}

}  // namespace lumivortex
