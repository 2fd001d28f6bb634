// The render target: the frame buffer together with a depth buffer of the
// same size, started and released as one unit by the particle library's
// start-up and release. Only depth-tested sprites use the depth buffer, so
// it is allocated when the first of them is defined (requireDepthBuffer):
// a frame without them never pays for it.
#pragma once

namespace lumivortex {

// Starts from scratch (also when called again): no depth buffer yet, a
// fresh frame buffer, top-down rows.
void initRenderTarget();
// Allocates the depth buffer, zeroed, for the frame size the target was
// started with, unless it exists or no target is started.
void requireDepthBuffer();
// A new frame size between two frames: the full resolution is put back,
// the margins are kept, and the frame buffer, the half resolution state and
// (when depth-tested sprites made one) the depth buffer are made anew for
// the new size (the next frame is cleared completely). Nothing is done when
// the size is the current one.
void resizeRenderTarget(int width, int height);
// Releases the depth buffer, the frame buffer and any half buffer.
void shutdownRenderTarget();

}  // namespace lumivortex
