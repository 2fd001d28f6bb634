// What each monitor shows of the one frame the program draws, for every
// backend alike. The backend lists its monitors (their places in the
// desktop's layout, in pixels) and which one is the primary; layoutFrame
// answers with the frame's size and, per monitor, the rectangle of the frame
// that it shows stretched over its whole area, or none (black). Backends
// then present that rectangle with the window system's own scaling, so no
// pass over the pixels is added per monitor.
//   Primary: the frame is the primary monitor's size and shows there alone.
//   Mirror:  the frame is the largest monitor's size; every monitor shows its
//            middle, cut to the monitor's shape (aspect kept, centred).
//   Span:    the frame is the layout's bounding box; every monitor shows the
//            part it covers, so neighbours meet at their common edge.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumivortex::platform {

enum class MonitorMode { Primary, Mirror, Span };

// Chosen at start-up, before initialise(), and only read afterwards.
inline MonitorMode monitorMode = MonitorMode::Primary;

struct MonitorRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const MonitorRect&) const = default;
};

struct MonitorView {
    bool shows = false;   // false: the monitor is black
    MonitorRect source;   // frame pixels, stretched over the whole monitor
    bool operator==(const MonitorView&) const = default;
};

struct FrameLayout {
    int width = 0, height = 0;        // the frame's size
    std::vector<MonitorView> views;   // one per monitor, in the order given
};

namespace monitor_views_detail {

inline std::int64_t area(const MonitorRect& r) { return std::int64_t{r.width} * r.height; }

// The largest centred rectangle of the monitor's shape inside a frame of
// width x height: the frame's full width or its full height.
inline MonitorRect centredCut(int width, int height, const MonitorRect& monitor) {
    if (monitor.width <= 0 || monitor.height <= 0) return {0, 0, width, height};
    const std::int64_t rowsAtFullWidth = std::int64_t{width} * monitor.height / monitor.width;
    if (rowsAtFullWidth <= height) {
        const int rows = std::max<int>(1, static_cast<int>(rowsAtFullWidth));
        return {0, (height - rows) / 2, width, rows};
    }
    const std::int64_t columnsAtFullHeight = std::int64_t{height} * monitor.width / monitor.height;
    const int columns = std::clamp<int>(static_cast<int>(columnsAtFullHeight), 1, width);
    return {(width - columns) / 2, 0, columns, height};
}

}  // namespace monitor_views_detail

// `primary` indexes `monitors` (out of range: the first). No monitors: an
// empty layout.
inline FrameLayout layoutFrame(MonitorMode mode, const std::vector<MonitorRect>& monitors, std::size_t primary) {
    using namespace monitor_views_detail;
    FrameLayout layout;
    if (monitors.empty()) return layout;
    if (primary >= monitors.size()) primary = 0;
    layout.views.resize(monitors.size());
    switch (mode) {
        case MonitorMode::Primary: {
            const MonitorRect& shown = monitors[primary];
            layout.width = shown.width;
            layout.height = shown.height;
            layout.views[primary] = {true, {0, 0, shown.width, shown.height}};
            break;
        }
        case MonitorMode::Mirror: {
            // The first of equally large monitors, so that the primary wins
            // when the caller lists it first.
            const MonitorRect* largest = &monitors[primary];
            for (const MonitorRect& monitor : monitors)
                if (area(monitor) > area(*largest)) largest = &monitor;
            layout.width = largest->width;
            layout.height = largest->height;
            for (std::size_t i = 0; i < monitors.size(); ++i)
                layout.views[i] = {true, centredCut(layout.width, layout.height, monitors[i])};
            break;
        }
        case MonitorMode::Span: {
            int left = monitors[0].x, top = monitors[0].y;
            int right = left + monitors[0].width, bottom = top + monitors[0].height;
            for (const MonitorRect& m : monitors) {
                left = std::min(left, m.x);
                top = std::min(top, m.y);
                right = std::max(right, m.x + m.width);
                bottom = std::max(bottom, m.y + m.height);
            }
            layout.width = right - left;
            layout.height = bottom - top;
            for (std::size_t i = 0; i < monitors.size(); ++i) {
                const MonitorRect& m = monitors[i];
                layout.views[i] = {true, {m.x - left, m.y - top, m.width, m.height}};
            }
            break;
        }
    }
    return layout;
}

}  // namespace lumivortex::platform
