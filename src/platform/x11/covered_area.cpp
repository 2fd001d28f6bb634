// Whether rectangles hide a window, without listing the uncovered region:
// should a pixel of the window's visible part be uncovered, take the
// leftmost uncovered column and its topmost uncovered pixel. The pixel to
// its left is off the visible part or inside some cover that ends there,
// so the column is the visible part's first one or a cover's right edge;
// likewise the pixel above it, so the row is the first one or a cover's
// bottom edge. Looking at those columns and rows only finds it: n covers
// cost (n + 1)^2 looks of n rectangles, with nothing allocated.
#include "platform/x11/covered_area.h"

#include <algorithm>
#include <optional>

namespace lumivortex::platform::x11 {
namespace {

int right(Area a) { return a.x + a.width; }
int bottom(Area a) { return a.y + a.height; }

bool contains(Area a, int x, int y) { return x >= a.x && x < right(a) && y >= a.y && y < bottom(a); }

bool coveredAt(int x, int y, std::span<const Area> covers) {
    return std::any_of(covers.begin(), covers.end(), [&](Area c) { return contains(c, x, y); });
}

// Where an uncovered pixel's column (row) may lie, for i = -1: the first
// one of `seen`; else the end of cover i (`edge`) when it lies inside `seen`.
std::optional<int> startAfter(int i, int first, int end, std::span<const Area> covers, int (*edge)(Area)) {
    if (i < 0) return first;
    const Area cover = covers[static_cast<std::size_t>(i)];
    if (isEmpty(cover) || edge(cover) <= first || edge(cover) >= end) return std::nullopt;
    return edge(cover);
}

}  // namespace

bool isEmpty(Area a) { return a.width <= 0 || a.height <= 0; }

Area overlapOf(Area a, Area b) {
    const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::min(right(a), right(b)) - x, std::min(bottom(a), bottom(b)) - y};
}

bool hiddenUnder(Area window, Area screen, std::span<const Area> covers) {
    const Area seen = overlapOf(window, screen);
    if (isEmpty(seen)) return true;
    const int count = static_cast<int>(covers.size());
    for (int i = -1; i < count; ++i) {
        const std::optional<int> x = startAfter(i, seen.x, right(seen), covers, right);
        if (!x) continue;
        for (int j = -1; j < count; ++j) {
            const std::optional<int> y = startAfter(j, seen.y, bottom(seen), covers, bottom);
            if (y && !coveredAt(*x, *y, covers)) return false;
        }
    }
    return true;
}

}  // namespace lumivortex::platform::x11
