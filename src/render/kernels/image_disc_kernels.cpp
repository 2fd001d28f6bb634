// Image disc kernels. Data flow, once per sprite: the blend folds the
// opacity into the brightness (all but the alpha mode); the rows and columns
// each half and side of the square may touch are fixed (the whole square
// unclipped, the setupClip limits clipped). Then per row, outwards from the
// centre row:
//   1. the sampled texel row picks its sphereTable row;
//   2. the coverage of each column is derived from the ball there, from the
//      first column outwards until the first sample outside the ball (or too
//      thin to show at this size), which ends the row;
//   3. the coverages are laid out in screen order, and for the upper and
//      the lower frame row the texels of their two quadrant rows beside
//      them (the left one mirrored); the run is blended by the sprite's
//      mode a vector of pixels at a time (image_disc_kernel_walk.inc, on the
//      pixel path in use).
// The ball alone bounds each row: texels outside it are never read, and no
// texel is compared with an end marker.
//
// Quadrant ownership as in every mirrored kernel: the centre row belongs to
// the upper half, the centre column to the left side, so every pixel of the
// square is written at most once and the order of the quadrants does not
// change the picture.
#include "render/kernels/image_disc_kernels.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>

#include "framebuffer/frame_buffer.h"
#include "render/kernels/pixel_vector.h"
#include "render/kernels/sprite_extent.h"
#include "render/raster_state.h"
#include "render/sprite.h"
#include "render/sprite_tables.h"

namespace lumivortex {
namespace {

// Add, subtract and multiply: a = floor(alpha * intensity / 255), kept in
// intensity for the rest of the sprite (the blends read it per pixel).
void combineAlphaIntoIntensity(RasterState& rs) {
    rs.intensity = rs.alpha * rs.intensity / 255;
}

// Blend modes of the walk: setUp() once per sprite; their pixel operations,
// for frame pixel p, texel s and the column's coverage, are the row blends
// of image_disc_kernel_walk.inc. In the formulas, "tinted" means
// modulateColour(s, tintColour) unless tintColour is 0x00FFFFFF, and a step
// marked "unless 255" is skipped at 255.

// Add: c = tinted s; each channel c * intensity >> 8 unless 255; each
// channel c * coverage >> 8 unless 255; pixel = addColour(pixel, c), per
// channel min(p + c, 255).
struct AddImageDisc {
    static void setUp(RasterState& rs) { combineAlphaIntoIntensity(rs); }
};

// Subtract: c as for add; pixel = subtractColour(pixel, c), per channel
// max(p - c, 0).
struct SubtractImageDisc {
    static void setUp(RasterState& rs) { combineAlphaIntoIntensity(rs); }
};

// Multiply: c = tinted s; c = lerpColour(white, c, intensity) unless 255;
// c = lerpColour(white, c, coverage) unless 255; pixel = modulateColour(
// pixel, c), per channel p * c >> 8. Weight 0 thus multiplies by 255/256.
struct MultiplyImageDisc {
    static void setUp(RasterState& rs) { combineAlphaIntoIntensity(rs); }
};

// Alpha: c = lerpColour(pixel, s, alpha) unless 255; c = tinted c;
// c = lerpColour(0xFF000000, c, intensity) unless 255; pixel = c when
// coverage is 255 (top byte included), else lerpColour(pixel, c, coverage).
// The opacity stays separate: nothing to set up.
struct AlphaImageDisc {
    static void setUp(RasterState&) {}
};

// Weight of a column whose sample ends the row.
constexpr std::int32_t endsRow = -1;

// Coverage of the sampled texel from its sphereTable entry (D = depthOffset,
// E = edgeDivisor):
//   D = 0: outside the ball, the row ends;
//   tiny ball (pixelRadius 2): 255;
//   c = (pixelRadius * D) >> 8, the height in eighths of a screen pixel;
//   c = 0: too thin to show, the row ends;
//   E <= 1 (all but the rim): 255;
//   else k = c / E: 255 when k >= 8, else 32 k (0, 32, ..., 224).
inline std::int32_t ballCoverage(const SphereEntry& ball, std::int32_t pixelRadius, bool tinyBall) {
    if (ball.depthOffset == 0) return endsRow;
    if (tinyBall) return 255;
    const std::int32_t c = (pixelRadius * ball.depthOffset) >> 8;
    if (c == 0) return endsRow;
    if (ball.edgeDivisor <= 1) return 255;
    const std::int32_t k = c / ball.edgeDivisor;
    return k >= 8 ? 255 : 32 * k;
}

// Weights of columns first..last of one sampled ball row; returns the first
// column not drawn: the first that ends the row, or last + 1.
int coverageRun(const RasterState& rs, const SphereEntry* ball, std::int32_t* weight, int first, int last) {
    const std::int32_t* scale = rs.scaleRow;
    const std::int32_t pixelRadius = rs.pixelRadius;
    const bool tinyBall = rs.tinyBall != 0;
    for (int dx = first; dx <= last; ++dx) {
        // Byte offsets are of 4-byte texels; the ball entry has the same index.
        const std::int32_t w = ballCoverage(ball[scale[dx] >> 2], pixelRadius, tinyBall);
        if (w == endsRow) return dx;
        weight[dx] = w;
    }
    return last + 1;
}

// One path: the eight kernels of image_disc_kernel_walk.inc on one
// pixel-vector implementation.
struct ImageDiscKernelSet {
    SpriteKernel alpha, alphaClipped, add, addClipped, subtract, subtractClipped, multiply, multiplyClipped;
};

#define LUMI_PIXEL_PATH_WALK "render/kernels/image_disc_kernel_walk.inc"
#include "render/kernels/each_pixel_path.inc"

std::atomic<const ImageDiscKernelSet*> activeKernels{pathSetOf(fastestPixelPath())};

const ImageDiscKernelSet& active() { return *activeKernels.load(std::memory_order_relaxed); }

}  // namespace

void useImageDiscPixelPath(PixelPath path) {
    if (const ImageDiscKernelSet* set = pathSetOf(path)) activeKernels = set;
}

void useFastestImageDiscPixelPath() { activeKernels = pathSetOf(fastestPixelPath()); }

void drawImageDiscAlpha(RasterState& rs) { active().alpha(rs); }
void drawImageDiscAlphaClipped(RasterState& rs) { active().alphaClipped(rs); }
void drawImageDiscAdd(RasterState& rs) { active().add(rs); }
void drawImageDiscAddClipped(RasterState& rs) { active().addClipped(rs); }
void drawImageDiscSubtract(RasterState& rs) { active().subtract(rs); }
void drawImageDiscSubtractClipped(RasterState& rs) { active().subtractClipped(rs); }
void drawImageDiscMultiply(RasterState& rs) { active().multiply(rs); }
void drawImageDiscMultiplyClipped(RasterState& rs) { active().multiplyClipped(rs); }

}  // namespace lumivortex
