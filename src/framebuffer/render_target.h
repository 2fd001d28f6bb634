// The render target: the frame buffer together with a depth buffer of the
// same size, allocated and released as one unit by the particle library's
// start-up and release.
#pragma once

namespace lumivortex {

// Starts from scratch (also when called again): a fresh zeroed depth buffer
// of the current frame size, a fresh frame buffer, top-down rows.
void initRenderTarget();
// A new frame size between two frames: the full resolution is put back,
// the margins are kept, and the frame buffer, the depth buffer and the half
// resolution state are made anew for the new size (the next frame is cleared
// completely). Nothing is done when the size is the current one.
void resizeRenderTarget(int width, int height);
// Releases the depth buffer, the frame buffer and any half buffer.
void shutdownRenderTarget();

}  // namespace lumivortex
