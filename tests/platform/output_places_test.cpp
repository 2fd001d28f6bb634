// From the outputs' places in the compositor's layout (logical units) and
// their pixel sizes to the monitors the frame is laid over: mirror takes
// each output's pixels, span the layout at the densest output's scale, so
// that neighbours of unlike scales still meet and none gets fewer pixels
// than it has.
#include <gtest/gtest.h>

#include <vector>

#include "platform/wayland/output_places.h"

namespace lumivortex::platform::wayland {
namespace {

struct Case {
    const char* what;
    MonitorMode mode;
    std::vector<OutputPlace> places;
    std::vector<MonitorRect> monitors;
};

TEST(OutputPlaces, MonitorsInTheFramesPixels) {
    const Case cases[] = {
        {"span: side by side at scale 1", MonitorMode::Span,
         {{0, 0, 1920, 1080, 1920, 1080}, {1920, 0, 1920, 1080, 1920, 1080}},
         {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}},
        {"span: a scale-2 output sets the scale of both", MonitorMode::Span,
         {{0, 0, 1920, 1080, 3840, 2160}, {1920, 0, 1920, 1080, 1920, 1080}},
         {{0, 0, 3840, 2160}, {3840, 0, 3840, 2160}}},
        {"span: at 1.5 with rounded logical sizes, neighbours still meet", MonitorMode::Span,
         {{0, 0, 1707, 960, 2560, 1440}, {1707, 0, 1707, 960, 2560, 1440}, {0, 960, 1707, 960, 2560, 1440}},
         {{0, 0, 2560, 1440}, {2560, 0, 2560, 1440}, {0, 1440, 2560, 1440}}},
        {"span: a 1.5 output beside one at 1: its scale for both", MonitorMode::Span,
         {{0, 0, 1280, 720, 1920, 1080}, {1280, 0, 1280, 1024, 1280, 1024}},
         {{0, 0, 1920, 1080}, {1920, 0, 1920, 1536}}},
        {"span: left of the origin, and without a logical size", MonitorMode::Span,
         {{-1280, 100, 0, 0, 1280, 1024}, {0, 0, 1920, 1080, 1920, 1080}},
         {{-1280, 100, 1280, 1024}, {0, 0, 1920, 1080}}},
        {"span: turned: the pixel size comes turned", MonitorMode::Span,
         {{0, 0, 1080, 1920, 1080, 1920}, {1080, 0, 1920, 1080, 1920, 1080}},
         {{0, 0, 1080, 1920}, {1080, 0, 1920, 1080}}},
        {"mirror: each output's own pixels", MonitorMode::Mirror,
         {{0, 0, 1920, 1080, 3840, 2160}, {1920, 0, 1280, 1024, 1280, 1024}},
         {{0, 0, 3840, 2160}, {0, 0, 1280, 1024}}},
        {"primary: likewise", MonitorMode::Primary, {{500, 0, 960, 540, 1920, 1080}}, {{0, 0, 1920, 1080}}},
    };
    for (const Case& c : cases) EXPECT_EQ(monitorRects(c.mode, c.places), c.monitors) << c.what;
}

// Without a viewport a surface shows buffers of its own pixel size only.
TEST(OutputPlaces, ViewsFitTheirOutputsOnlyAtTheirPixelSizes) {
    const std::vector<OutputPlace> alike{{0, 0, 1920, 1080, 1920, 1080}, {1920, 0, 1920, 1080, 1920, 1080}};
    const std::vector<OutputPlace> unlike{{0, 0, 1920, 1080, 1920, 1080}, {1920, 0, 1280, 1024, 1280, 1024}};
    const std::vector<OutputPlace> scales{{0, 0, 1920, 1080, 3840, 2160}, {1920, 0, 1920, 1080, 1920, 1080}};
    const auto fits = [](MonitorMode mode, const std::vector<OutputPlace>& places) {
        return viewsFitOutputs(layoutFrame(mode, monitorRects(mode, places), 0), places);
    };
    EXPECT_TRUE(fits(MonitorMode::Mirror, alike));
    EXPECT_TRUE(fits(MonitorMode::Span, alike));
    EXPECT_TRUE(fits(MonitorMode::Span, unlike));
    EXPECT_TRUE(fits(MonitorMode::Primary, scales));
    EXPECT_FALSE(fits(MonitorMode::Mirror, unlike));
    EXPECT_FALSE(fits(MonitorMode::Span, scales));
}

}  // namespace
}  // namespace lumivortex::platform::wayland
