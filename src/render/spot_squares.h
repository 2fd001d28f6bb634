// Small spot sprites, ready to blend. A span of r pixels samples r + 1 rows
// and columns of each 256 x 256 quadrant image, and the kernels used to
// read those texels one by one, following the scale row, until each
// quadrant row's end marker: the reads and the unpredictable stop were most
// of a small spot's cost. So for spans up to maxSquareSpan the sampled
// texels are laid out as one (2r + 1) x (2r + 1) square in screen order,
// with the run of columns each row of the square draws already found for
// both end markers. A kernel then blends each frame row straight from its
// square row.
//
// Data flow: defineSprite and copySprite call buildSpotSquares after writing
// the images (nothing else writes a sprite's quadrants), which makes room
// for the squares and forgets any laid out before. The spot dispatcher asks
// spotSquareFor(sprite, span) on the worker thread before the bands run; a
// span's square is laid out there the first time it is asked for, so only
// the spans a scene draws take memory and time. Larger spans get null.
#pragma once

#include <cstdint>

namespace lumivortex {

struct Sprite;

inline constexpr int maxSquareSpan = 62;

// The columns, relative to the centre column, that one row of a square
// draws: the texels a kernel reads outwards from the centre on each side
// before the end marker. last < first when the row draws nothing.
struct SpotRowRun {
    std::int8_t first, last;
};

// Which run table a blend's end marker uses: 0 (add, subtract, alpha) or
// 0x00FFFFFF (multiply).
constexpr int spotRunSetOf(std::uint32_t endMarker) { return endMarker == 0 ? 0 : 1; }

// The square of one span r. Texel (dx, dy) from the centre, dx and dy in
// -r..r, is centre[dy * stride + dx]; its quadrant owns the centre row with
// the upper half and the centre column with the left side, as every
// mirrored kernel does. Row dy's run for run set k is runs[k][dy + r].
struct SpotSquare {
    const std::uint32_t* centre;
    std::int32_t stride;  // 2 r + 1
    const SpotRowRun* runs[2];
};

// Every span's square of one sprite, in one block; a span's part is
// written (and its memory touched) when the span is first drawn.
struct SpotSquares {
    static constexpr int texelCount = 333375;  // sum of (2r + 1)^2, r = 0..maxSquareSpan
    static constexpr int rowCount = (maxSquareSpan + 1) * (maxSquareSpan + 1);  // sum of 2r + 1

    std::uint64_t laidOut;  // bit r: span r's square is filled
    SpotSquare spans[maxSquareSpan + 1];
    std::uint32_t texels[texelCount];
    SpotRowRun runs[2][rowCount];

    SpotSquares() = default;
    SpotSquares(const SpotSquares&) = delete;
    SpotSquares& operator=(const SpotSquares&) = delete;
};

// Lays out span r's square from the four quadrant images (up-left,
// up-right, down-left, down-right).
void fillSpotSquare(SpotSquares& squares, const std::uint32_t* const (&quadrants)[4], int span);

// Makes room for the squares of a Spot sprite with images, forgetting those
// laid out from earlier images; releases them for any other sprite.
void buildSpotSquares(Sprite* sprite);
void releaseSpotSquares(Sprite* sprite);

// Span `span`'s square of the sprite, laid out on first use (worker thread,
// outside the bands), or null when the sprite has none for that span.
const SpotSquare* spotSquareFor(const Sprite* sprite, int span);

}  // namespace lumivortex
