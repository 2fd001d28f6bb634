// The squares of span 0, 1, 2 ... stand one after the other in the block,
// and so do their run tables. A square texel is the texel the kernels'
// scale-row walk samples for that offset; a row's run is what their
// reading of its two quadrant rows finds, with the whole square visible.
#include "render/spot_squares.h"

#include <cstdlib>
#include <new>

#include "host/memory.h"
#include "render/raster_state.h"
#include "render/sprite.h"
#include "render/sprite_tables.h"

namespace lumivortex {

namespace {

constexpr int squareTexelsBefore(int span) {
    int count = 0;
    for (int r = 0; r < span; ++r) count += (2 * r + 1) * (2 * r + 1);
    return count;
}

static_assert(squareTexelsBefore(maxSquareSpan + 1) == SpotSquares::texelCount);
static_assert(maxSquareSpan < 64, "laidOut has one bit per span");

// The texel the kernels sample at offset (dx, dy) of span r.
std::uint32_t sampledTexel(const std::uint32_t* const (&quadrants)[4], int r, int dx, int dy) {
    const int q = (dy > 0 ? QuadDownLeft : QuadUpLeft) + (dx > 0 ? 1 : 0);
    return quadrants[q][offsetScale(r, std::abs(dy)) / 4 * quadrantSide + offsetScale(r, std::abs(dx)) / 4];
}

// Row dy's run for one end marker: the left side is read from the centre
// column outwards, the right side from the next column, each until its
// marker; the two together are one run of columns.
SpotRowRun runOfRow(const std::uint32_t* centreRow, int r, std::uint32_t endMarker) {
    int leftEnd = -1;
    while (leftEnd < r && centreRow[-(leftEnd + 1)] != endMarker) ++leftEnd;
    int rightEnd = 0;
    while (rightEnd < r && centreRow[rightEnd + 1] != endMarker) ++rightEnd;
    const int first = leftEnd >= 0 ? -leftEnd : 1;
    const int last = rightEnd >= 1 ? rightEnd : 0;
    return {static_cast<std::int8_t>(first), static_cast<std::int8_t>(last)};
}

}  // namespace

void fillSpotSquare(SpotSquares& squares, const std::uint32_t* const (&quadrants)[4], int span) {
    const int r = span;
    const int side = 2 * r + 1;
    std::uint32_t* centre = squares.texels + squareTexelsBefore(r) + r * side + r;
    SpotRowRun* runs[2] = {squares.runs[0] + r * r, squares.runs[1] + r * r};
    for (int dy = -r; dy <= r; ++dy) {
        std::uint32_t* row = centre + dy * side;
        for (int dx = -r; dx <= r; ++dx) row[dx] = sampledTexel(quadrants, r, dx, dy);
        runs[spotRunSetOf(0)][dy + r] = runOfRow(row, r, 0);
        runs[spotRunSetOf(noTint)][dy + r] = runOfRow(row, r, noTint);
    }
    squares.spans[r] = {centre, side, {runs[0], runs[1]}};
}

void buildSpotSquares(Sprite* sprite) {
    if (!hasSpotImages(sprite)) {
        releaseSpotSquares(sprite);
        return;
    }
    if (sprite->spotSquares == nullptr)
        sprite->spotSquares = new (alignedAlloc(sizeof(SpotSquares), quadrantAlignment, fillUndefined)) SpotSquares;
    sprite->spotSquares->laidOut = 0;
}

void releaseSpotSquares(Sprite* sprite) {
    if (sprite->spotSquares == nullptr) return;
    sprite->spotSquares->~SpotSquares();
    alignedFree(sprite->spotSquares);
    sprite->spotSquares = nullptr;
}

const SpotSquare* spotSquareFor(const Sprite* sprite, int span) {
    SpotSquares* squares = sprite->spotSquares;
    if (squares == nullptr || span < 0 || span > maxSquareSpan) return nullptr;
    const std::uint64_t bit = std::uint64_t{1} << span;
    if ((squares->laidOut & bit) == 0) {
        fillSpotSquare(*squares, sprite->quadrants, span);
        squares->laidOut |= bit;
    }
    return &squares->spans[span];
}

}  // namespace lumivortex
