// What a window puts of an image of the frame: its view's part of the
// presented rectangle as it is, at the window's origin, or the whole view
// scaled; and no put that reaches outside the image, also while the images
// still have an old layout's size.
#include <gtest/gtest.h>

#include "platform/x11/view_puts.h"

namespace lumivortex::platform::x11 {
namespace {

struct PutCase {
    const char* name;
    MonitorRect source;
    int windowWidth, windowHeight;
    int imageWidth, imageHeight;
    MonitorRect presented;
    ViewPut expected;
};

TEST(ViewPuts, PlainOrStretchedAndClipped) {
    const PutCase cases[] = {
        {"primary monitor, whole frame", {0, 0, 1920, 1080}, 1920, 1080, 1920, 1080, {0, 0, 1920, 1080},
         {false, {0, 0, 1920, 1080}, 0, 0}},
        {"span, right monitor's part at its origin", {1920, 0, 1280, 720}, 1280, 720, 3200, 1080,
         {0, 0, 3200, 1080}, {false, {1920, 0, 1280, 720}, 0, 0}},
        {"span, a presented band across the seam", {1920, 0, 1280, 720}, 1280, 720, 3200, 1080,
         {1800, 100, 400, 50}, {false, {1920, 100, 280, 50}, 0, 100}},
        {"span, presented rectangle beside the view", {1920, 0, 1280, 720}, 1280, 720, 3200, 1080,
         {0, 0, 1920, 1080}, {false, {1920, 0, 0, 1080}, 0, 0}},
        {"old images smaller than the new layout", {1920, 0, 1280, 720}, 1280, 720, 1920, 1080,
         {0, 0, 3200, 1080}, {false, {1920, 0, 0, 720}, 0, 0}},
        {"old images cut the view", {1000, 200, 1280, 720}, 1280, 720, 1920, 800, {0, 0, 3200, 1080},
         {false, {1000, 200, 920, 600}, 0, 0}},
        {"mirror, smaller monitor scaled", {0, 0, 1920, 1080}, 1280, 720, 1920, 1080, {0, 0, 1920, 1080},
         {true, {0, 0, 1920, 1080}, 0, 0}},
        {"mirror, other shape cut and scaled", {656, 0, 607, 1080}, 1080, 1920, 1920, 1080, {0, 0, 10, 10},
         {true, {656, 0, 607, 1080}, 0, 0}},
    };
    for (const PutCase& c : cases) {
        const ViewPut put = planViewPut(c.source, c.windowWidth, c.windowHeight, c.imageWidth, c.imageHeight,
                                        c.presented);
        EXPECT_EQ(put.stretched, c.expected.stretched) << c.name;
        EXPECT_EQ(put.toX, c.expected.toX) << c.name;
        EXPECT_EQ(put.toY, c.expected.toY) << c.name;
        if (c.expected.from.width == 0) {
            EXPECT_EQ(put.from.width * put.from.height, 0) << c.name;  // nothing put
        } else {
            EXPECT_EQ(put.from, c.expected.from) << c.name;
        }
    }
}

// Whatever the sizes, a plain put lies inside the image and the window.
TEST(ViewPuts, PlainPutsStayInsideImageAndWindow) {
    for (int imageWidth : {1, 700, 1920, 3200})
        for (int sourceX : {-50, 0, 600, 1920})
            for (int presentedX : {-10, 0, 900}) {
                const MonitorRect source{sourceX, 40, 1280, 720};
                const ViewPut put = planViewPut(source, 1280, 720, imageWidth, 1080, {presentedX, 0, 2000, 900});
                ASSERT_FALSE(put.stretched);
                if (put.from.width <= 0 || put.from.height <= 0) continue;
                EXPECT_GE(put.from.x, 0);
                EXPECT_GE(put.from.y, 0);
                EXPECT_LE(put.from.x + put.from.width, imageWidth);
                EXPECT_LE(put.from.y + put.from.height, 1080);
                EXPECT_GE(put.toX, 0);
                EXPECT_GE(put.toY, 0);
                EXPECT_LE(put.toX + put.from.width, 1280);
                EXPECT_LE(put.toY + put.from.height, 720);
            }
}

}  // namespace
}  // namespace lumivortex::platform::x11
