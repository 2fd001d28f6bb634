// How a window shows its view of the frame (monitor_views.h) from an image
// of the whole frame: a view whose source rectangle has the window's size
// gets the presented rectangle's part of it put as it is, moved to the
// window's origin; any other is stretched over the window by the server.
// Pure arithmetic, so that no put reaches outside the image or the window
// whatever the sizes are while a new layout is taken up.
#pragma once

#include <algorithm>

#include "platform/monitor_views.h"

namespace lumivortex::platform::x11 {

struct ViewPut {
    bool stretched = false;  // the whole source, scaled by the server
    MonitorRect from;        // image pixels put as they are (plain puts; empty: none)
    int toX = 0, toY = 0;    // where `from` lands in the window
};

inline MonitorRect overlapOf(const MonitorRect& a, const MonitorRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {left, top, 0, 0};
    return {left, top, right - left, bottom - top};
}

// `presented`: the present's rectangle of the frame; the image is
// imageWidth x imageHeight, the window windowWidth x windowHeight.
inline ViewPut planViewPut(const MonitorRect& source, int windowWidth, int windowHeight, int imageWidth,
                           int imageHeight, const MonitorRect& presented) {
    ViewPut put;
    if (source.width != windowWidth || source.height != windowHeight) {
        put.stretched = true;
        put.from = source;
        return put;
    }
    put.from = overlapOf(overlapOf(source, presented), {0, 0, imageWidth, imageHeight});
    put.toX = put.from.x - source.x;
    put.toY = put.from.y - source.y;
    return put;
}

}  // namespace lumivortex::platform::x11
