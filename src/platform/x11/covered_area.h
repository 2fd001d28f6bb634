// Whether the windows stacked above ours hide every pixel of it that a
// monitor could show: a computation on rectangles alone, fed by the
// stacking watch (windows_above.h) with the opaque windows above ours.
#pragma once

#include <span>

namespace lumivortex::platform::x11 {

// A rectangle of pixels in root-window coordinates: columns x .. x + width - 1,
// rows y .. y + height - 1. Empty when either size is not positive.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

bool isEmpty(Area a);
Area overlapOf(Area a, Area b);  // empty when they do not overlap

// True when the part of `window` that lies on `screen` is wholly inside the
// union of `covers` (in any pieces, overlapping or not, reaching off the
// screen or not); also when no part of it lies on the screen.
bool hiddenUnder(Area window, Area screen, std::span<const Area> covers);

}  // namespace lumivortex::platform::x11
