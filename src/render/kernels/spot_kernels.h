// Spot kernels: composite one projected sprite of the Spot family into the
// frame buffer. Everything they read comes from RasterState (centre, span
// radius, scale row, the four quadrant images, tint, alpha, intensity and,
// when clipped, the limits setupClip derives); their only output is
// framePixels. One per blend mode and clipping case; they are reached through
// a sprite's unclippedKernel / clippedKernel slots.
#pragma once

namespace lumivortex {

struct RasterState;

// The pixel-vector implementations the spot kernels can blend with: the
// portable reference, SSE2 (four pixels) and AVX2 (eight pixels, where the
// processor has it). The fastest available one is used from the start; all
// give the same pixels.
enum class PixelPath { Portable, Sse2, Avx2 };
bool pixelPathAvailable(PixelPath path);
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
