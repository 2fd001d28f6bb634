// The rows and columns a mirrored sprite kernel may touch. Data flow, once
// per sprite: a dispatcher has set the centre and square in the raster state; an
// unclipped kernel takes the whole square, a clipped one runs setupClip and
// turns its flags and limits into ranges here; the walk then reads only the
// extent. A family whose tables end before the square can (disc, depth
// ball) passes its last table offset, so that every read stays inside the
// table whatever the inputs; the others pass noOffsetLimit.
//
// Quadrant ownership as in every mirrored kernel: the centre row belongs to
// the upper half, the centre column to the left side, so the lower half
// starts at row 1 at the earliest and the right side at column 1.
#pragma once

#include <algorithm>
#include <limits>

#include "render/raster_state.h"

namespace lumivortex {

// Rows (dy) and columns (dx) each half and side may draw; an empty range has
// last < first, and a half or side that draws nothing has a last row or
// column of -1. The walk visits rows firstRow..max(lastUpRow, lastDownRow).
struct SpriteExtent {
    int firstRow, lastUpRow;        // upper half, centre row included
    int firstDownRow, lastDownRow;  // lower half: dy >= max(firstRow, 1)
    int firstCol, lastLeftCol;      // left side, centre column included
    int firstRightCol, lastRightCol;  // right side: dx >= max(firstCol, 1)
};

// Columns of one frame row, as offsets from the centre column; last < first
// when the row draws nothing.
struct RowRun {
    int first, last;
};

// The row's run when its left side draws dx = firstCol..lastLeft (mirrored)
// and its right side firstRightCol..lastRight. Where both sides draw they
// meet at the centre column, so the columns always form one run.
inline RowRun rowRunOf(const SpriteExtent& e, int lastLeft, int lastRight) {
    return {lastLeft >= e.firstCol ? -lastLeft : e.firstRightCol, lastRight >= e.firstRightCol ? lastRight : -e.firstCol};
}

// Last offset of a family that reads no table bounded below the square.
inline constexpr int noOffsetLimit = std::numeric_limits<int>::max();

// The whole square, held to lastOffset rows and columns from the centre.
inline SpriteExtent unclippedSpriteExtent(const RasterState& rs, int lastOffset) {
    const int r = std::min(rs.spanRadius, lastOffset);
    return {0, r, 1, r, 0, r, 1, r};
}

// The setupClip flags and limits as ranges, held to lastOffset; setupClip
// has run.
inline SpriteExtent clippedSpriteExtent(const RasterState& rs, int lastOffset) {
    return {rs.firstRow,
            rs.upActive ? std::min(rs.rowsUp, lastOffset) : -1,
            std::max(rs.firstRow, 1),
            rs.downActive ? std::min(rs.rowsDown, lastOffset) : -1,
            rs.firstCol,
            rs.leftActive ? std::min(rs.colsLeftBytes >> 2, lastOffset) : -1,
            std::max(rs.firstCol, 1),
            rs.rightActive ? std::min(rs.colsRightBytes >> 2, lastOffset) : -1};
}

// What the dispatchers and bands guarantee: an unclipped kernel gets only
// squares wholly inside the clip limits, a clipped one only squares that
// overlap them.
inline bool squareInsideClip(const RasterState& rs) {
    return rs.centreX - rs.spanRadius >= 0 && rs.centreY - rs.spanRadius >= rs.clipTop &&
           rs.centreX + rs.spanRadius <= rs.clipRight && rs.centreY + rs.spanRadius <= rs.clipBottom;
}

inline bool squareOverlapsClip(const RasterState& rs) {
    return rs.left <= rs.clipRight && rs.top <= rs.clipBottom && rs.right >= 0 && rs.bottom >= rs.clipTop;
}

}  // namespace lumivortex
