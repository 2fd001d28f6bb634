// Disc coverage kernels: draw an imageless Disc sprite as an antialiased
// filled disc in one colour, or as a ring (outer disc minus an inner disc,
// plus an optional innermost core disc), reading the pixel coverage from
// coverageTables through the coverage cursors. Inputs come from RasterState
// (centre, span radius, the three quarter radii, sprite colour, tint, alpha,
// intensity and, when clipped, the limits setupClip derives); the only
// output is framePixels, plus what they leave in RasterState: the combined
// intensity (add, subtract, multiply), solidColour, and the quarter radii
// bounded to the coverage tables (a radius above 1020 quarter pixels is
// drawn at 1020, a ring's inner circles scaled with it).
//
// A sprite's kernel slots hold the disc kernels of its blend mode. A disc
// kernel premixes the colour, bounds the radii to the tables, selects the
// outer cursor and, when the sprite has an inner or core circle, hands over
// to the ring kernel of the same mode and clipping case.
#pragma once

#include "render/kernels/pixel_path.h"

namespace lumivortex {

struct RasterState;

// Switches the disc kernels to `path` if it is available (tests and
// benchmarks; never while a frame is drawn), or back to the fastest.
void useDiscPixelPath(PixelPath path);
void useFastestDiscPixelPath();

// Reached through a sprite's unclippedKernel / clippedKernel. Preconditions
// (the image dispatcher's): pixelRadius >= 1; unclipped: the whole square
// inside the viewport; clipped: the square overlaps it. The coverage tables
// exist (selectKernels builds them for every imageless Disc sprite).
void drawDiscAlpha(RasterState& rs);  // blend modes 0 and 1
void drawDiscAlphaClipped(RasterState& rs);
void drawDiscAdd(RasterState& rs);
void drawDiscAddClipped(RasterState& rs);
void drawDiscSubtract(RasterState& rs);
void drawDiscSubtractClipped(RasterState& rs);
void drawDiscMultiply(RasterState& rs);
void drawDiscMultiplyClipped(RasterState& rs);

// Builds the coverage tables the kernels will read for the sprite in `rs`
// (as its dispatcher left it): called where the sprite is recorded, so that
// the bands that draw it only read tables.
void requireDiscTables(const RasterState& rs);

// The ring walks, entered only from the disc kernel of the same mode and
// clipping case (never through a sprite slot), after its colour set-up and
// radius bounding, with outerCursor selected and, clipped, after setupClip
// with outerCursor moved down to row firstRow.
void drawRingAlpha(RasterState& rs);
void drawRingAlphaClipped(RasterState& rs);
void drawRingAdd(RasterState& rs);
void drawRingAddClipped(RasterState& rs);
void drawRingSubtract(RasterState& rs);
void drawRingSubtractClipped(RasterState& rs);
void drawRingMultiply(RasterState& rs);
void drawRingMultiplyClipped(RasterState& rs);

}  // namespace lumivortex
