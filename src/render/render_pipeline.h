// The render pipeline: turns the current state of every particle system
// into one finished frame on the screen. Per frame it builds the depth-sorted
// draw list, installs the resolution of this frame, hands every (particle,
// sprite) pair back to front to projectSprite, which records what to draw;
// then the viewport is drawn in horizontal bands, on every render thread at
// once: each band clears or fades its rows, resets their depth values and
// replays the recorded sprites clipped to its rows. Finally a half-resolution
// picture is expanded, drawHook draws the overlays and the viewport is
// presented. Without expansion, and with a hook that draws only overlays,
// the bands are drawn during the presentation instead, each copied to the
// window right after it is drawn, with the hook's overlays recorded before
// and drawn by each band on its rows: the same picture, read from the cache.
#pragma once

#include <atomic>

namespace lumivortex {

// Rows per band; 0 chooses from the thread count and the frame's width
// (bands of at most 2 MB, four per thread). Any value gives the same
// picture.
extern std::atomic<int> renderBandHeight;

// Called once per frame after the particles and before the frame is
// presented. Starts as a function that does nothing; set by the application.
using DrawHook = void (*)();
extern DrawHook drawHook;

// A hook whose only drawing is OverlayBitmap::drawOverlay (nullptr: none).
// While drawHook is this hook, it runs after the particles are recorded and
// before they are drawn, with its overlays recorded, and the bands draw them
// on their rows. Any other hook runs once the frame buffer is finished.
extern DrawHook overlayDrawHook;

// The redraw function of the program. Worker thread only.
void renderFrame();

// The banded part of renderFrame, once the particle loop has recorded the
// frame's sprites: bands laid out by renderBandHeight and renderThreads,
// each clearing its viewport rows when `clear` is set (else fading them),
// resetting their depth values and drawing its sprites. Drawing the same
// commands again with another layout gives the same picture.
void drawFrameBands(bool clear);

}  // namespace lumivortex
