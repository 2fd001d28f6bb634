// The frame and each monitor's part of it, for the three monitor modes, on
// layouts users have: side by side, stacked, of unlike sizes and shapes,
// with gaps and negative places.
#include <gtest/gtest.h>

#include <vector>

#include "platform/monitor_views.h"

namespace lumivortex::platform {
namespace {

// One table row: the primary is an index into monitors, width and height are the frame's expected
// size, and views holds one expected view per monitor, in the monitors' order, each a shown flag
// and a rectangle in frame coordinates.
struct Case {
    const char* what;
    MonitorMode mode;
    std::vector<MonitorRect> monitors;
    std::size_t primary;
    int width, height;
    std::vector<MonitorView> views;
};

constexpr MonitorRect fullHdLeft{0, 0, 1920, 1080};
constexpr MonitorRect fullHdRight{1920, 0, 1920, 1080};

// Worked numbers from the rows: a 1024 x 768 monitor mirroring a 1920 x 1080 frame keeps its 4:3
// shape at full height, 1080 * 4 / 3 = 1440 columns, starting at (1920 - 1440) / 2 = 240; a
// portrait 1080 x 1920 monitor gets 1080 * 1080 / 1920 = 607.5 columns, cut to 607, from 656. In
// span mode the frame starts at the leftmost and topmost monitor, so a monitor at -1280 moves the
// one at 0 to 1280, giving 3200 x 1224.
TEST(MonitorViews, FrameAndPartsOfEveryMode) {
    const Case cases[] = {
        {"primary: the second monitor is black", MonitorMode::Primary, {fullHdLeft, fullHdRight}, 0, 1920, 1080,
         {{true, {0, 0, 1920, 1080}}, {false, {}}}},
        {"primary: the primary listed second", MonitorMode::Primary, {{0, 0, 1280, 1024}, fullHdRight}, 1, 1920,
         1080, {{false, {}}, {true, {0, 0, 1920, 1080}}}},
        {"mirror: alike monitors show the whole frame", MonitorMode::Mirror, {fullHdLeft, fullHdRight}, 0, 1920, 1080,
         {{true, {0, 0, 1920, 1080}}, {true, {0, 0, 1920, 1080}}}},
        {"mirror: a 4:3 monitor shows the middle columns", MonitorMode::Mirror, {fullHdLeft, {1920, 0, 1024, 768}},
         0, 1920, 1080, {{true, {0, 0, 1920, 1080}}, {true, {240, 0, 1440, 1080}}}},
        {"mirror: a wider monitor shows the middle rows", MonitorMode::Mirror,
         {{0, 0, 1920, 1200}, {1920, 0, 2560, 1080}}, 0, 2560, 1080,
         {{true, {416, 0, 1728, 1080}}, {true, {0, 0, 2560, 1080}}}},
        {"mirror: the largest sets the frame, not the primary", MonitorMode::Mirror,
         {{0, 0, 1280, 720}, {1280, 0, 3840, 2160}}, 0, 3840, 2160,
         {{true, {0, 0, 3840, 2160}}, {true, {0, 0, 3840, 2160}}}},
        {"mirror: a portrait monitor", MonitorMode::Mirror, {fullHdLeft, {1920, 0, 1080, 1920}}, 0, 1920, 1080,
         {{true, {0, 0, 1920, 1080}}, {true, {656, 0, 607, 1080}}}},
        {"span: side by side meet at the seam", MonitorMode::Span, {fullHdLeft, fullHdRight}, 0, 3840, 1080,
         {{true, {0, 0, 1920, 1080}}, {true, {1920, 0, 1920, 1080}}}},
        {"span: stacked, unlike sizes, a gap below the smaller", MonitorMode::Span,
         {{0, 0, 1280, 720}, {0, 720, 1920, 1080}}, 1, 1920, 1800,
         {{true, {0, 0, 1280, 720}}, {true, {0, 720, 1920, 1080}}}},
        {"span: a monitor left of the origin", MonitorMode::Span, {fullHdLeft, {-1280, 200, 1280, 1024}}, 0, 3200,
         1224, {{true, {1280, 0, 1920, 1080}}, {true, {0, 200, 1280, 1024}}}},
        {"span: one monitor is the whole frame", MonitorMode::Span, {{100, 50, 800, 600}}, 0, 800, 600,
         {{true, {0, 0, 800, 600}}}},
        {"a primary index past the list: the first", MonitorMode::Primary, {fullHdLeft, fullHdRight}, 7, 1920, 1080,
         {{true, {0, 0, 1920, 1080}}, {false, {}}}},
    };
    // The trace puts the case's description on every failure that follows, since the rows share
    // one loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameLayout layout = layoutFrame(c.mode, c.monitors, c.primary);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        // Comparing the whole vector checks the count and the order of the views as well as each
        // one.
        EXPECT_EQ(layout.views, c.views);
    }
}

// With an empty list no primary index is valid, yet every mode must still give a zero-wide frame
// and no views; the height is not checked.
TEST(MonitorViews, NoMonitorsGiveAnEmptyFrame) {
    for (const MonitorMode mode : {MonitorMode::Primary, MonitorMode::Mirror, MonitorMode::Span}) {
        const FrameLayout layout = layoutFrame(mode, {}, 0);
        EXPECT_EQ(layout.width, 0);
        EXPECT_TRUE(layout.views.empty());
    }
}

}  // namespace
}  // namespace lumivortex::platform
