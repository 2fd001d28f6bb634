// Spot kernels: composite one projected sprite of the Spot family into the
// frame buffer. Everything they read comes from RasterState (centre, span
// radius, scale row, the four quadrant images, tint, alpha, intensity and,
// when clipped, the limits setupClip derives); their only output is
// framePixels. One per blend mode and clipping case; they are reached through
// a sprite's unclippedKernel / clippedKernel slots.
#pragma once

namespace lumivortex {

struct RasterState;

void drawSpotAdd(RasterState& rs);
void drawSpotAddClipped(RasterState& rs);
void drawSpotSubtract(RasterState& rs);
void drawSpotSubtractClipped(RasterState& rs);
void drawSpotMultiply(RasterState& rs);
void drawSpotMultiplyClipped(RasterState& rs);
void drawSpotAlpha(RasterState& rs);
void drawSpotAlphaClipped(RasterState& rs);

}  // namespace lumivortex
