// Spot kernels. Data flow: a drawn command has filled the raster state
// (centre, span radius, scale row, quadrant images, the square of a small
// span, tint, alpha, intensity). A kernel premixes the per-sprite constants
// of its blend once and fixes the rows and columns each half and side of the
// square may touch (the whole square when unclipped, the setupClip limits
// when clipped). A small span with all its columns visible is then blended
// row by row straight from its square (spot_squares.h), each row over the
// run found in advance. Any other sprite is walked outwards from the centre
// row: in each frame row both quadrant rows are read outwards from the
// centre column (from the images at a byte per texel when the sprite has
// them, indexed_quadrants.h) until their end marker or column limit, the
// texels landing in a row buffer in screen order; the pixels they cover
// form one run, which is blended a few rows later, once the frame row
// requested at reading time has arrived.
//
// Quadrant ownership: the centre row belongs to the upper quadrants, the
// centre column to the left ones, so every pixel of the square is written at
// most once and reading the quadrant rows one after the other gives the same
// picture as visiting them pixel by pixel.
#include "render/kernels/spot_kernels.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>

#include "framebuffer/frame_buffer.h"
#include "math/colour.h"
#include "render/indexed_quadrants.h"
#include "render/kernels/pixel_vector.h"
#include "render/kernels/sprite_extent.h"
#include "render/raster_state.h"
#include "render/spot_squares.h"
#include "render/sprite.h"

namespace lumivortex {
namespace {

// One path: the eight kernels of spot_kernel_walk.inc on one pixel-vector
// implementation.
struct SpotKernelSet {
    SpriteKernel add, addClipped, subtract, subtractClipped, multiply, multiplyClipped, alpha, alphaClipped;
};

#define LUMI_PIXEL_PATH_WALK "render/kernels/spot_kernel_walk.inc"
#include "render/kernels/each_pixel_path.inc"

std::atomic<const SpotKernelSet*> activeKernels{pathSetOf(fastestPixelPath())};

const SpotKernelSet& active() { return *activeKernels.load(std::memory_order_relaxed); }

}  // namespace

void useSpotPixelPath(PixelPath path) {
    if (const SpotKernelSet* set = pathSetOf(path)) activeKernels = set;
}

void useFastestSpotPixelPath() { activeKernels = pathSetOf(fastestPixelPath()); }

void drawSpotAdd(RasterState& rs) { active().add(rs); }
void drawSpotAddClipped(RasterState& rs) { active().addClipped(rs); }
void drawSpotSubtract(RasterState& rs) { active().subtract(rs); }
void drawSpotSubtractClipped(RasterState& rs) { active().subtractClipped(rs); }
void drawSpotMultiply(RasterState& rs) { active().multiply(rs); }
void drawSpotMultiplyClipped(RasterState& rs) { active().multiplyClipped(rs); }
void drawSpotAlpha(RasterState& rs) { active().alpha(rs); }
void drawSpotAlphaClipped(RasterState& rs) { active().alphaClipped(rs); }

}  // namespace lumivortex
