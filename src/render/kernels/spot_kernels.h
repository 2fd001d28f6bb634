// Spot kernels: composite one projected sprite of the Spot family into the
// frame buffer. Everything they read comes from RasterState (centre, span
// radius, scale row, the four quadrant images or a small span's square,
// tint, alpha, intensity and, when clipped, the limits setupClip derives);
// their only output is framePixels. One per blend mode and clipping case;
// they are reached through a sprite's unclippedKernel / clippedKernel slots.
#pragma once

#include "render/kernels/pixel_path.h"

namespace lumivortex {

struct RasterState;

// Switches the spot kernels to `path` if it is available (tests and
// benchmarks; never while a frame is drawn), or back to the fastest.
void useSpotPixelPath(PixelPath path);
void useFastestSpotPixelPath();

void drawSpotAdd(RasterState& rs);
void drawSpotAddClipped(RasterState& rs);
void drawSpotSubtract(RasterState& rs);
void drawSpotSubtractClipped(RasterState& rs);
void drawSpotMultiply(RasterState& rs);
void drawSpotMultiplyClipped(RasterState& rs);
void drawSpotAlpha(RasterState& rs);
void drawSpotAlphaClipped(RasterState& rs);

}  // namespace lumivortex
