// Disc coverage kernels. Data flow, once per sprite: the blend premixes its
// colour into solidColour; the radii are bounded to the coverage tables; the
// cursors select the outer (and, for a ring, inner and core) tables; the
// rows and columns each half and side of the square may touch are fixed
// (the whole square unclipped, the setupClip limits clipped, never more
// rows or columns than the outer table has). Then per row, outwards from the
// centre row:
//   1. the outer coverage is read from the first column until its first 0;
//   2. a ring subtracts the inner and adds the core coverage over the
//      columns those tables have (w = outer - inner + core);
//   3. the blend turns each coverage into what the pixel receives (the
//      alpha blend may end the row here);
//   4. that row of shades is laid out in screen order, left side mirrored,
//      a ring's zero coverage marked as a hole, and blended into the upper
//      and the lower frame row a vector of pixels at a time
//      (disc_kernel_walk.inc, on the pixel path in use).
// Each (dx, dy) is thus evaluated once for its up to four mirrored pixels.
//
// Quadrant ownership as in every mirrored kernel: the centre row belongs to
// the upper half, the centre column to the left side, so every pixel of the
// square is written at most once.
#include "render/kernels/disc_kernels.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <type_traits>

#include "framebuffer/frame_buffer.h"
#include "math/colour.h"
#include "render/kernels/coverage_cursor.h"
#include "render/kernels/pixel_vector.h"
#include "render/kernels/sprite_extent.h"
#include "render/raster_state.h"

namespace lumivortex {
namespace {

// Most columns (and rows) a disc row can have: the largest table's width.
constexpr int maxDiscColumns = coverageTableCount - 1;

// floor(x / 255) for 0 <= x <= 255 * 255, by a multiply and a shift.
constexpr std::int32_t divideBy255(std::int32_t x) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(x) * 0x8081u) >> 23);
}

constexpr bool divideBy255IsExact() {
    for (std::int32_t x = 0; x <= 255 * 255; ++x)
        if (divideBy255(x) != x / 255) return false;
    return true;
}
static_assert(divideBy255IsExact());

// The sprite colour, tinted by the particle unless the tint is 0x00FFFFFF.
std::uint32_t baseColour(const RasterState& rs) { return applyTint(rs, rs.spriteColour); }

// a = floor(alpha * intensity / 255), kept in intensity for the rest of the
// sprite (exact: once per sprite, not per pixel).
std::int32_t combineBrightness(RasterState& rs) {
    rs.intensity = rs.alpha * rs.intensity / 255;
    return rs.intensity;
}

// Blend policies of the walk. Each provides
//   premix()          once per sprite, before anything else: the colour
//                     set-up, leaving the colour in solidColour;
//   fromState()       the policy built from the premixed values;
//   shade(w)          what the pixels of coverage w (1..255) receive;
//   endsRow(w, s)     whether that shade ends the row;
//   apply(p, s)       the new value of frame pixel p.

// Add and subtract:
//   set-up:  a = floor(alpha * intensity / 255), kept in intensity;
//            solid = applyIntensity(base): each channel * a >> 8, or base
//            itself when a = 255;
//   shade:   c = solid if w = 255, else each channel of solid * w >> 8;
//   add:     pixel = addColour(pixel, c), per channel min(p + c, 255);
//   subtract: pixel = subtractColour(pixel, c), per channel max(p - c, 0).
template <std::uint32_t (*Operation)(std::uint32_t, std::uint32_t)>
struct AdditiveDisc {
    using Shade = std::uint32_t;
    std::uint32_t solid;

    static void premix(RasterState& rs) {
        combineBrightness(rs);
        rs.solidColour = applyIntensity(rs, baseColour(rs));
    }
    static AdditiveDisc fromState(const RasterState& rs) { return {rs.solidColour}; }

    Shade shade(std::int32_t w) const { return w == 255 ? solid : scaleChannels(solid, w); }
    static constexpr bool endsRow(std::int32_t, Shade) { return false; }
    std::uint32_t apply(std::uint32_t p, Shade c) const { return Operation(p, c); }
};

using AddDisc = AdditiveDisc<addColour>;
using SubtractDisc = AdditiveDisc<subtractColour>;

// Multiply: pulling the colour towards white makes it darken less.
//   set-up:  a = floor(alpha * intensity / 255), kept in intensity;
//            solid = base if a = 255, else lerpColour(white, base, a);
//   shade:   c = solid if w = 255, else lerpColour(white, solid, w), per
//            channel 255 + floor((s - 255) * w / 256);
//   pixel = modulateColour(pixel, c), per channel p * c >> 8.
struct MultiplyDisc {
    using Shade = std::uint32_t;
    std::uint32_t solid;

    static void premix(RasterState& rs) {
        const std::int32_t a = combineBrightness(rs);
        const std::uint32_t base = baseColour(rs);
        rs.solidColour = a == 255 ? base : lerpColour(noTint, base, a);
    }
    static MultiplyDisc fromState(const RasterState& rs) { return {rs.solidColour}; }

    Shade shade(std::int32_t w) const { return w == 255 ? solid : lerpColour(noTint, solid, w); }
    static constexpr bool endsRow(std::int32_t, Shade) { return false; }
    std::uint32_t apply(std::uint32_t p, Shade c) const { return modulateColour(p, c); }
};

// Alpha: opacity stays separate from the colour and weighs each pixel.
//   set-up:  solid = base if intensity = 255, else
//            lerpColour(black, base, intensity);
//   shade:   w' = floor(w * alpha / 255) (w itself when alpha is 255);
//            a non-zero w whose w' is 0 ends the row;
//   pixel = solid exactly, top byte included, if w' = 255, else
//           lerpColour(pixel, solid, w').
struct AlphaDisc {
    using Shade = std::int32_t;
    std::uint32_t solid;
    std::int32_t alpha;

    static void premix(RasterState& rs) {
        const std::uint32_t base = baseColour(rs);
        rs.solidColour = rs.intensity == 255 ? base : lerpColour(0xFF000000u, base, rs.intensity);
    }
    static AlphaDisc fromState(const RasterState& rs) { return {rs.solidColour, rs.alpha}; }

    Shade shade(std::int32_t w) const { return divideBy255(w * alpha); }
    static bool endsRow(std::int32_t w, Shade weight) { return weight == 0 && w != 0; }
    std::uint32_t apply(std::uint32_t p, Shade weight) const {
        return weight == 255 ? solid : lerpColour(p, solid, weight);
    }
};

// The coverage tables end at 255 pixels (quarter radius 1020). A larger
// disc is drawn at that size, and a ring's inner circles shrink with it so
// that the ring keeps its proportions; each stays at least two quarter
// pixels inside the circle around it, as the projection guarantees below
// the limit, so the ring coverage stays within 0..255.
std::int32_t scaledInside(std::int32_t q, std::int32_t from, std::int32_t around) {
    if (q == 0) return 0;
    const auto scaled = static_cast<std::int32_t>(std::int64_t{q} * maxCoverageQuarterRadius / from);
    return std::max(std::min(scaled, around - 2), 0);
}

void boundDiscRadii(RasterState& rs) {
    const std::int32_t outer = rs.outerQuarterRadius;
    if (outer <= maxCoverageQuarterRadius) return;
    rs.outerQuarterRadius = maxCoverageQuarterRadius;
    rs.innerQuarterRadius = scaledInside(rs.innerQuarterRadius, outer, rs.outerQuarterRadius);
    rs.coreQuarterRadius = scaledInside(rs.coreQuarterRadius, outer, rs.innerQuarterRadius);
}

bool hasInnerCircles(const RasterState& rs) { return rs.innerQuarterRadius != 0 || rs.coreQuarterRadius != 0; }

// Rows and columns beyond the outer table do not exist. The projection
// keeps the square exactly as wide as the table; holding the extent to it
// keeps every read inside the table whatever the inputs.
int lastTableOffset(const RasterState& rs) { return rs.outerCursor.size - 1; }

// The outer coverage of columns first..last; returns the first column not
// drawn: the first with coverage 0, or last + 1.
int outerCoverageRun(const CoverageCursor& outer, std::int32_t* weight, int first, int last) {
    for (int dx = first; dx <= last; ++dx) {
        const std::int32_t a = coverageAt(outer, dx);
        if (a == 0) return dx;
        weight[dx] = a;
    }
    return last + 1;
}

// weight += sign * coverage over columns first..end - 1.
void addCoverage(const CoverageCursor& cursor, std::int32_t* weight, int first, int end, std::int32_t sign) {
    for (int dx = first; dx < end; ++dx) weight[dx] += sign * coverageAt(cursor, dx);
}

// Shades of columns first..end - 1; returns the first column not drawn.
template <class Blend>
int shadeRow(const Blend& blend, const std::int32_t* weight, typename Blend::Shade* shade, int first, int end) {
    for (int dx = first; dx < end; ++dx) {
        shade[dx] = blend.shade(weight[dx]);
        if (Blend::endsRow(weight[dx], shade[dx])) return dx;
    }
    return end;
}

// The walk of one blend mode, disc or ring, on one pixel-vector path.
using DiscWalk = void (*)(const RasterState& rs, const SpriteExtent& e);

// A path's walks, by blend (alpha, add, subtract, multiply) and by ring.
struct DiscWalkSet {
    DiscWalk walk[4][2];
};

template <class Blend>
constexpr int blendIndexOf() {
    if constexpr (std::is_same_v<Blend, AlphaDisc>) return 0;
    if constexpr (std::is_same_v<Blend, AddDisc>) return 1;
    if constexpr (std::is_same_v<Blend, SubtractDisc>) return 2;
    return 3;
}

#define LUMI_PIXEL_PATH_WALK "render/kernels/disc_kernel_walk.inc"
#include "render/kernels/each_pixel_path.inc"

std::atomic<const DiscWalkSet*> activeWalks{pathSetOf(fastestPixelPath())};

// The walk shared by every mode, disc and ring, clipped and unclipped, on
// the active path. The cursors come selected, outerCursor (and for a ring
// the inner and core cursors, while they have rows there) on row firstRow.
template <class Blend, bool Ring>
void walkDisc(const RasterState& rs, const SpriteExtent& e) {
    activeWalks.load(std::memory_order_relaxed)->walk[blendIndexOf<Blend>()][Ring ? 1 : 0](rs, e);
}

// Selects the cursors of the circles inside the outer one that exist.
void selectInnerCircles(RasterState& rs) {
    if (rs.innerQuarterRadius != 0) selectCoverage(rs.innerCursor, rs.innerQuarterRadius);
    if (rs.coreQuarterRadius != 0) selectCoverage(rs.coreCursor, rs.coreQuarterRadius);
}

template <class Blend>
void drawRingUnclipped(RasterState& rs) {
    selectInnerCircles(rs);
    walkDisc<Blend, true>(rs, unclippedSpriteExtent(rs, lastTableOffset(rs)));
}

template <class Blend>
void drawRingClipped(RasterState& rs) {
    selectInnerCircles(rs);
    if (rs.innerQuarterRadius != 0) skipCoverageRows(rs.innerCursor, rs.firstRow);
    if (rs.coreQuarterRadius != 0) skipCoverageRows(rs.coreCursor, rs.firstRow);
    walkDisc<Blend, true>(rs, clippedSpriteExtent(rs, lastTableOffset(rs)));
}

template <class Blend>
void drawDiscUnclipped(RasterState& rs) {
    assert(squareInsideClip(rs));
    Blend::premix(rs);
    if (rs.spanRadius == 0) {
        // A single pixel in the full colour: no table is consulted.
        const Blend blend = Blend::fromState(rs);
        std::uint32_t& p = framePixels[rowOffsets[rs.centreY] + rs.centreX];
        p = blend.apply(p, blend.shade(255));
        return;
    }
    boundDiscRadii(rs);
    selectCoverage(rs.outerCursor, rs.outerQuarterRadius);
    if (hasInnerCircles(rs)) {
        drawRingUnclipped<Blend>(rs);
        return;
    }
    walkDisc<Blend, false>(rs, unclippedSpriteExtent(rs, lastTableOffset(rs)));
}

template <class Blend>
void drawDiscClipped(RasterState& rs) {
    Blend::premix(rs);
    boundDiscRadii(rs);
    setupClip(rs);
    selectCoverage(rs.outerCursor, rs.outerQuarterRadius);
    skipCoverageRows(rs.outerCursor, rs.firstRow);
    if (hasInnerCircles(rs)) {
        drawRingClipped<Blend>(rs);
        return;
    }
    walkDisc<Blend, false>(rs, clippedSpriteExtent(rs, lastTableOffset(rs)));
}

}  // namespace

void useDiscPixelPath(PixelPath path) {
    if (const DiscWalkSet* set = pathSetOf(path)) activeWalks = set;
}

void useFastestDiscPixelPath() { activeWalks = pathSetOf(fastestPixelPath()); }

void requireDiscTables(const RasterState& sprite) {
    RasterState rs = sprite;
    boundDiscRadii(rs);
    for (const std::int32_t q : {rs.outerQuarterRadius, rs.innerQuarterRadius, rs.coreQuarterRadius})
        if (q != 0) requireCoverageTable(coverageTableOf(q));
}

void drawDiscAlpha(RasterState& rs) { drawDiscUnclipped<AlphaDisc>(rs); }
void drawDiscAlphaClipped(RasterState& rs) { drawDiscClipped<AlphaDisc>(rs); }
void drawDiscAdd(RasterState& rs) { drawDiscUnclipped<AddDisc>(rs); }
void drawDiscAddClipped(RasterState& rs) { drawDiscClipped<AddDisc>(rs); }
void drawDiscSubtract(RasterState& rs) { drawDiscUnclipped<SubtractDisc>(rs); }
void drawDiscSubtractClipped(RasterState& rs) { drawDiscClipped<SubtractDisc>(rs); }
void drawDiscMultiply(RasterState& rs) { drawDiscUnclipped<MultiplyDisc>(rs); }
void drawDiscMultiplyClipped(RasterState& rs) { drawDiscClipped<MultiplyDisc>(rs); }

void drawRingAlpha(RasterState& rs) { drawRingUnclipped<AlphaDisc>(rs); }
void drawRingAlphaClipped(RasterState& rs) { drawRingClipped<AlphaDisc>(rs); }
void drawRingAdd(RasterState& rs) { drawRingUnclipped<AddDisc>(rs); }
void drawRingAddClipped(RasterState& rs) { drawRingClipped<AddDisc>(rs); }
void drawRingSubtract(RasterState& rs) { drawRingUnclipped<SubtractDisc>(rs); }
void drawRingSubtractClipped(RasterState& rs) { drawRingClipped<SubtractDisc>(rs); }
void drawRingMultiply(RasterState& rs) { drawRingUnclipped<MultiplyDisc>(rs); }
void drawRingMultiplyClipped(RasterState& rs) { drawRingClipped<MultiplyDisc>(rs); }

}  // namespace lumivortex
