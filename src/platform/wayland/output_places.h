// From the outputs as the compositor describes them to the monitors that
// layoutFrame lays the frame over. Mirror gives each output its own pixel
// size (the largest one sets the frame). Span places the outputs where the
// compositor lays them out, in logical units, turned into pixels at one
// scale for all: the largest number of pixels per logical unit among them,
// so that no output shows fewer of the frame's pixels than it has. Each
// edge is scaled on its own, so that neighbours still meet at their common
// edge. Primary needs sizes only: the outputs' pixels, as for mirror.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/monitor_views.h"

namespace lumivortex::platform::wayland {

struct OutputPlace {
    int x = 0, y = 0;                          // position in the layout, logical units
    int logicalWidth = 0, logicalHeight = 0;   // size there; 0: not known
    int pixelWidth = 0, pixelHeight = 0;       // the current mode's, turned with the output
};

namespace output_places_detail {

// Pixels per logical unit as a fraction, across and down (rounded sizes
// make them differ a little); an unknown logical size counts as one pixel
// per unit.
struct Density {
    std::int64_t pixelsAcross = 1, unitsAcross = 1, pixelsDown = 1, unitsDown = 1;
};

inline Density densityOf(const OutputPlace& place) {
    if (place.logicalWidth <= 0 || place.logicalHeight <= 0 || place.pixelWidth <= 0 || place.pixelHeight <= 0)
        return {};
    return {place.pixelWidth, place.logicalWidth, place.pixelHeight, place.logicalHeight};
}

inline bool denser(const Density& a, const Density& b) {
    return a.pixelsAcross * b.unitsAcross > b.pixelsAcross * a.unitsAcross;
}

// Rounds towards minus infinity, so that places left of the origin keep
// their widths.
inline int scaled(int logical, std::int64_t pixels, std::int64_t units) {
    const std::int64_t product = std::int64_t{logical} * pixels;
    std::int64_t quotient = product / units;
    if (product % units != 0 && product < 0) --quotient;
    return static_cast<int>(quotient);
}

inline MonitorRect spanned(const OutputPlace& place, const Density& d) {
    const int logicalWidth = place.logicalWidth > 0 ? place.logicalWidth : place.pixelWidth;
    const int logicalHeight = place.logicalHeight > 0 ? place.logicalHeight : place.pixelHeight;
    const int left = scaled(place.x, d.pixelsAcross, d.unitsAcross);
    const int top = scaled(place.y, d.pixelsDown, d.unitsDown);
    return {left, top, scaled(place.x + logicalWidth, d.pixelsAcross, d.unitsAcross) - left,
            scaled(place.y + logicalHeight, d.pixelsDown, d.unitsDown) - top};
}

}  // namespace output_places_detail

inline std::vector<MonitorRect> monitorRects(MonitorMode mode, const std::vector<OutputPlace>& places) {
    using namespace output_places_detail;
    std::vector<MonitorRect> monitors;
    monitors.reserve(places.size());
    if (mode != MonitorMode::Span) {
        for (const OutputPlace& place : places) monitors.push_back({0, 0, place.pixelWidth, place.pixelHeight});
        return monitors;
    }
    Density densest;
    for (const OutputPlace& place : places) {
        if (denser(densityOf(place), densest)) densest = densityOf(place);
    }
    for (const OutputPlace& place : places) monitors.push_back(spanned(place, densest));
    return monitors;
}

// Every view shown has its output's pixel size: buffers cut from the frame
// then fit their outputs without a viewport to scale them.
inline bool viewsFitOutputs(const FrameLayout& layout, const std::vector<OutputPlace>& places) {
    for (std::size_t i = 0; i < layout.views.size() && i < places.size(); ++i) {
        const MonitorView& view = layout.views[i];
        if (view.shows && (view.source.width != places[i].pixelWidth || view.source.height != places[i].pixelHeight))
            return false;
    }
    return true;
}

}  // namespace lumivortex::platform::wayland
