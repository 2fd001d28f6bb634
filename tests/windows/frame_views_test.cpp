// Full screen on Windows: which monitors get a window, the primary one's
// first, and which part of the frame each shows, in the frame's pixels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/frame_views.h"

namespace lumivortex::platform::win32 {
namespace {

// MonitorRect reads as x, y, width and height, as the failure message below prints them.
constexpr MonitorRect fullHd{0, 0, 1920, 1080};
// Starts at x 1920, just right of fullHd, so the two monitors touch without overlapping.
constexpr MonitorRect fullHdRight{1920, 0, 1920, 1080};

// One row: the monitors in listing order, the primary's index in that list, the frame size and the
// expected windows in order.
struct Case {
    const char* what;
    MonitorMode mode;
    std::vector<MonitorRect> monitors;
    std::size_t primary;
    int width, height;  // the frame drawn
    std::vector<PlannedView> plan;
};

TEST(FrameViewsTest, EveryMonitorOutsideThePrimaryShowsItsPart) {
    // Worked cuts: a 5:4 primary on a 1920 x 1080 frame keeps height 1080 and width 1080 * 5 / 4 =
    // 1350, centred at (1920 - 1350) / 2 = 285. Spanning a monitor at x -1280 gives a layout 3200
    // wide, with the primary at 1280.
    const std::vector<Case> cases = {
        {"primary: the other monitor is black", MonitorMode::Primary, {fullHd, fullHdRight}, 0, 1920, 1080,
         {{0, {true, {0, 0, 1920, 1080}}}, {1, {false, {}}}}},
        {"mirror: the primary listed second comes first, its 5:4 cut of the larger frame", MonitorMode::Mirror,
         {{1280, 0, 1920, 1080}, {0, 0, 1280, 1024}}, 1, 1920, 1080,
         {{1, {true, {285, 0, 1350, 1080}}}, {0, {true, {0, 0, 1920, 1080}}}}},
        {"span: a monitor left of the primary", MonitorMode::Span, {fullHd, {-1280, 200, 1280, 1024}}, 0, 3200,
         1224, {{0, {true, {1280, 0, 1920, 1080}}}, {1, {true, {0, 200, 1280, 1024}}}}},
        {"span: a frame half the layout's size shows half-size parts", MonitorMode::Span,
         {fullHd, fullHdRight}, 0, 1920, 540, {{0, {true, {0, 0, 960, 540}}}, {1, {true, {960, 0, 960, 540}}}}},
        {"mirror: a monitor Wine lists inside the primary gets no window", MonitorMode::Mirror,
         {{0, 0, 800, 600}, {0, 0, 640, 480}}, 0, 800, 600, {{0, {true, {0, 0, 800, 600}}}}},
        {"span: nor here", MonitorMode::Span, {{0, 0, 800, 600}, {0, 0, 640, 480}}, 0, 800, 600,
         {{0, {true, {0, 0, 800, 600}}}}},
    };
    for (const auto& c : cases) {
        const std::vector<PlannedView> plan = planFrameViews(c.mode, {c.monitors, c.primary}, c.width, c.height);
        // ASSERT ends the test at a size mismatch, so the loop below never indexes past the
        // expected plan.
        ASSERT_EQ(plan.size(), c.plan.size()) << c.what;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].monitor, c.plan[i].monitor) << c.what << ", window " << i;
            EXPECT_EQ(plan[i].view.shows, c.plan[i].view.shows) << c.what << ", window " << i;
            // A black view's source is left unchecked.
            if (c.plan[i].view.shows) {
                const MonitorRect &got = plan[i].view.source, &want = c.plan[i].view.source;
                EXPECT_TRUE(got == want) << c.what << ", window " << i << ": " << got.x << "," << got.y << " "
                                         << got.width << "x" << got.height;
            }
        }
    }
}

}  // namespace
}  // namespace lumivortex::platform::win32
