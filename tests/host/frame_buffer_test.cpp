// Frame buffer: fill rule, sizes, margins and their clamping, the row table,
// clearing and what reaches the window.
#include <algorithm>
#include <vector>

#include "framebuffer/frame_buffer.h"
#include "framebuffer/trails.h"
#include "host_test_support.h"
#include "platform/headless/headless.h"

namespace lumivortex::testing {
namespace {

namespace headless = platform::headless;

class FrameBufferTest : public HostTest {};

// A colour whose three low bytes are equal is stored with all four bytes set to that byte, so
// 0xff969696 becomes 0x96969696 and opaque black becomes 0. Any other colour is stored unchanged,
// as 0xff000001 shows.
TEST_F(FrameBufferTest, FillRuleIsByteWiseForGreyColours) {
    const struct {
        std::uint32_t colour;
        std::uint32_t stored;
    } cases[] = {
        {0xff000000u, 0x00000000u},  // default black: alpha byte becomes 0 too
        {0xff969696u, 0x96969696u},
        {0x00ffffffu, 0xffffffffu},
        {0xff6e82ffu, 0xff6e82ffu},  // not grey: the full colour
        {0x12343434u, 0x34343434u},
        {0xff000001u, 0xff000001u},
    };
    // Runs shorter than one wide store, and ones that end part way into one.
    const std::size_t counts[] = {0, 1, 3, 4, 5, 35};
    for (const auto& c : cases) {
        for (const std::size_t count : counts) {
            SCOPED_TRACE(::testing::Message() << std::hex << c.colour << std::dec << " count " << count);
            // One guard word of 0x5a5a5a5a sits on each side of the run, so a store before or
            // after it shows up. A count of 0 must leave both guards as they were.
            std::vector<std::uint32_t> pixels(count + 2, 0x5a5a5a5au);
            fillPixels(pixels.data() + 1, count, c.colour);
            EXPECT_EQ(pixels.front(), 0x5a5a5a5au);
            EXPECT_EQ(pixels.back(), 0x5a5a5a5au);
            EXPECT_TRUE(
                std::all_of(pixels.begin() + 1, pixels.end() - 1, [&](std::uint32_t p) { return p == c.stored; }));
        }
    }
}

// The buffer is bottom-up, so viewport row 0 starts at width * (height - 1) and each later row is
// width pixels lower in memory. The scale is height / 600: 1080 / 600 gives 1.8.
TEST_F(FrameBufferTest, RowTableMapsViewportRowZeroToTheTopOfTheBottomUpBuffer) {
    const struct {
        int width, height;
    } cases[] = {{1920, 1080}, {3840, 2160}, {240, 180}, {7680, 4320}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        setFrameSize(c.width, c.height);
        EXPECT_EQ(viewportWidth, c.width);
        EXPECT_EQ(viewportHeight, c.height);
        EXPECT_EQ(rowOffsets[0], c.width * (c.height - 1));
        EXPECT_EQ(rowOffsets[c.height - 1], 0);
        EXPECT_EQ(rowOffsets[1] - rowOffsets[0], -c.width);
        EXPECT_DOUBLE_EQ(projectionScale, c.height / 600.0);
    }
    // The comma expression sets the size first, then reads the scale it produced.
    EXPECT_DOUBLE_EQ((setFrameSize(1920, 1080), projectionScale), 1.8);

    setFrameSize(240, 180);
    setViewportMargins(10, -1);
    // With margin 10 on every side, the viewport is 220 by 160. Row 0 is then picture row 169, at
    // offset 240 * 10 + 10 = 2410.
    buildRowTable(0);  // bottom-up order: viewport row 0 is the bottom row
    EXPECT_EQ(rowsTopDown, 0);
    EXPECT_EQ(rowOffsets[0], 240 * 10 + 10);
    EXPECT_EQ(rowOffsets[159], 240 * (10 + 159) + 10);
}

TEST_F(FrameBufferTest, RowWalkVisitsEachRowOnceInAscendingMemoryOrder) {
    setFrameSize(64, 40);
    setViewportMargins(3, 2);
    for (const int topDown : {1, 0}) {
        SCOPED_TRACE(topDown ? "top-down rows" : "bottom-up rows");
        buildRowTable(topDown);
        std::vector<int> visited;
        // The range 5 to 17 includes both ends, hence 13 rows. Whichever way the table runs, the
        // offsets must rise at each step. Sorting then shows the rows start at 5 and none repeats.
        forRowsInMemoryOrder(5, 17, [&](int y) { visited.push_back(y); });
        ASSERT_EQ(visited.size(), 13u);
        for (std::size_t k = 1; k < visited.size(); ++k)
            EXPECT_LT(rowOffsets[visited[k - 1]], rowOffsets[visited[k]]);
        std::sort(visited.begin(), visited.end());
        EXPECT_EQ(visited.front(), 5);
        EXPECT_EQ(std::adjacent_find(visited.begin(), visited.end()), visited.end());
    }
}

TEST_F(FrameBufferTest, FullScreenSizeIsTheScreenAndTallFramesFitTheRowTable) {
    headless::setScreenSize(1920, 1080);
    // fullScreenSize takes the headless screen's size, so the 1024 passed as height does not
    // count.
    setFrameSize(fullScreenSize, 1024);
    EXPECT_EQ(frameWidth, 1920);
    EXPECT_EQ(frameHeight, 1080);
    EXPECT_EQ(fullScreen, 1);
    setFrameSize(800, 600);
    EXPECT_EQ(fullScreen, 0);

    // Sizes the viewport cannot hold are limited, never overrun the table.
    const struct {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {{100, 9000, 100, rowTableCapacity}, {4, 2, 16, 16}, {-5, 0, 16, 16}};
    for (const auto& c : cases) {
        setFrameSize(c.width, c.height);
        EXPECT_EQ(frameWidth, c.expectedWidth);
        EXPECT_EQ(frameHeight, c.expectedHeight);
        EXPECT_EQ(rowOffsets[viewportHeight - 1], 0);
    }
}

// Unless noted, the frame is 240 by 180, as the expected widths 240 - 2 * left show. A top of -1
// copies the left margin. Each margin is clamped to 0 at the low end and, at the high end, to
// leave a 16-pixel viewport: (240 - 16) / 2 = 112 and (180 - 16) / 2 = 82. For example, 200, -1
// gives 112 and 82.
TEST_F(FrameBufferTest, MarginsSetTheViewportAndAreClamped) {
    const struct {
        int left, top;
        int expectedLeft, expectedTop;
    } cases[] = {
        {10, -1, 10, 10}, {0, -1, 0, 0},     {200, -1, 112, 82}, {5, 20, 5, 20},
        {0, 200, 0, 82},  {-7, -3, 0, 0},    {112, 82, 112, 82}, {113, 83, 112, 82},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << ", " << c.top);
        // Cleared before each call, so the check below proves that this call set the flag.
        viewportChanged = 0;
        setViewportMargins(c.left, c.top);
        EXPECT_EQ(viewportLeft, c.expectedLeft);
        EXPECT_EQ(viewportTop, c.expectedTop);
        EXPECT_EQ(viewportWidth, 240 - 2 * c.expectedLeft);
        EXPECT_EQ(viewportHeight, 180 - 2 * c.expectedTop);
        EXPECT_EQ(viewportMaxX, viewportWidth - 1);
        EXPECT_EQ(viewportMaxY, viewportHeight - 1);
        EXPECT_EQ(hasMargins != 0, c.expectedLeft != 0 || c.expectedTop != 0);
        EXPECT_EQ(viewportChanged, 1);
        EXPECT_EQ(rowOffsets[0], 240 * (180 - c.expectedTop - 1) + c.expectedLeft);
        EXPECT_DOUBLE_EQ(projectionScale, viewportHeight / 600.0);
    }
}

// Picture coordinates (x right, y down) of the bottom-up buffer.
std::uint32_t picturePixel(int x, int y) {
    // Flips y so that row 0 is the picture's top, stored last in the bottom-up buffer.
    return framePixels[static_cast<std::size_t>(frameHeight - 1 - y) * frameWidth + x];
}

TEST_F(FrameBufferTest, ClearFrameLeavesTheMarginsUntouched) {
    backgroundColour = 0xff6e82ffu;
    createFrameBuffer();
    fillPixels(framePixels, 240 * 180, 0x11223344u);
    // Only the 220 by 160 viewport is cleared. The sample points fall on both sides of each edge:
    // 9 and 10, 229 and 230, 169 and 170.
    clearFrame(10, -1);
    for (int y : {0, 9, 10, 100, 169, 170, 179})
        for (int x : {0, 9, 10, 120, 229, 230, 239}) {
            bool inside = x >= 10 && x < 230 && y >= 10 && y < 170;
            EXPECT_EQ(picturePixel(x, y), inside ? 0xff6e82ffu : 0x11223344u) << x << "," << y;
        }
    // The non-grey background is stored unchanged, so both corners compare with 0xff6e82ff
    // directly.
    clearFrame(0, 50);  // left 0 clears everything, whatever top is
    EXPECT_EQ(picturePixel(0, 0), 0xff6e82ffu);
    EXPECT_EQ(picturePixel(239, 179), 0xff6e82ffu);
}

TEST_F(FrameBufferTest, ViewportPixelsAreAddressedThroughTheRowTable) {
    setViewportMargins(10, -1);
    createFrameBuffer();
    framePixels[rowOffsets[0] + 0] = 0xAAu;            // viewport top-left
    framePixels[rowOffsets[159] + 219] = 0xBBu;        // viewport bottom-right
    EXPECT_EQ(picturePixel(10, 10), 0xAAu);
    EXPECT_EQ(picturePixel(229, 169), 0xBBu);
}

TEST_F(FrameBufferTest, PresentFrameCopiesOnlyTheViewportTheRightWayUp) {
    ASSERT_TRUE(platform::createWindow("t", 0, 0, 240, 180, platform::WindowStyle::Overlapped, "", 0,
                                       platform::defaultWindowProc));
    setViewportMargins(10, -1);
    createFrameBuffer();
    fillPixels(framePixels, 240 * 180, 0x0000FF00u);  // margins too, but only the viewport goes out
    framePixels[rowOffsets[0]] = 0x00FF0000u;         // top-left of the viewport
    headless::setCaptureEnabled(true);
    // The captured rectangle is the viewport at 10, 10. Its pixels are indexed by the 240-pixel
    // window width, top row first. Window pixels outside the rectangle stay 0.
    EXPECT_EQ(presentFrame(), 1);
    auto frames = headless::capturedFrames();
    ASSERT_EQ(frames.size(), 1u);
    const auto& f = frames[0];
    EXPECT_EQ(f.x, 10);
    EXPECT_EQ(f.y, 10);
    EXPECT_EQ(f.rectWidth, 220);
    EXPECT_EQ(f.rectHeight, 160);
    auto at = [&](int x, int y) { return f.pixels[static_cast<std::size_t>(y) * 240 + x]; };
    EXPECT_EQ(at(10, 10), 0x00FF0000u);
    EXPECT_EQ(at(11, 10), 0x0000FF00u);
    EXPECT_EQ(at(229, 169), 0x0000FF00u);
    EXPECT_EQ(at(9, 10), 0u);    // margins of the window stay as they were
    EXPECT_EQ(at(230, 169), 0u);
    EXPECT_EQ(at(10, 170), 0u);
}

// The first prepareFrame after setViewportMargins shows the whole buffer in clearColour at once.
// It then clears the viewport with the grey background, stored byte-wise, and clears
// viewportChanged, so the next prepare shows nothing.
TEST_F(FrameBufferTest, FirstPrepareAfterAViewportChangeShowsTheClearColourAtOnce) {
    ASSERT_TRUE(platform::createWindow("t", 0, 0, 240, 180, platform::WindowStyle::Overlapped, "", 0,
                                       platform::defaultWindowProc));
    clearColour = 0xff203040u;
    backgroundColour = 0xff969696u;
    setViewportMargins(10, -1);
    createFrameBuffer();
    headless::setCaptureEnabled(true);
    EXPECT_EQ(needsClear(), 1);
    prepareFrame();
    EXPECT_EQ(viewportChanged, 0);
    auto frames = headless::capturedFrames();
    ASSERT_EQ(frames.size(), 1u);  // the whole buffer in clearColour
    EXPECT_EQ(frames[0].rectWidth, 240);
    EXPECT_EQ(frames[0].rectHeight, 180);
    EXPECT_EQ(frames[0].pixels[0], 0xff203040u);
    EXPECT_EQ(picturePixel(0, 0), 0xff203040u);      // margin keeps the clear colour
    EXPECT_EQ(picturePixel(10, 10), 0x96969696u);    // viewport in the background

    prepareFrame();  // later frames clear only the viewport, showing nothing
    EXPECT_EQ(headless::capturedFrames().size(), 1u);

    // A nonzero fadeAmount turns off the per-frame clear, but a margin change still asks for one.
    // fadeAmount is reset to 0 afterwards because later tests read this global.
    fadeAmount = 20;
    EXPECT_EQ(needsClear(), 0);
    setViewportMargins(0, -1);
    EXPECT_EQ(needsClear(), 1);
    fadeAmount = 0;
}

// After release the pointer is null, and the test expects the clear, prepare and present calls to
// run with it. presentFrame still returns 1.
TEST_F(FrameBufferTest, ReleaseLeavesNoBufferAndClearsSkipIt) {
    createFrameBuffer();
    EXPECT_NE(framePixels, nullptr);
    recreateFrameBuffer();
    EXPECT_NE(framePixels, nullptr);
    releaseFrameBuffer();
    EXPECT_EQ(framePixels, nullptr);
    clearFrame(0, -1);
    prepareFrame();
    EXPECT_EQ(presentFrame(), 1);
}

TEST_F(FrameBufferTest, Buffer3840x2160IsFilledAndPresented) {
    headless::setScreenSize(3840, 2160);
    setFrameSize(fullScreenSize, 0);
    ASSERT_TRUE(platform::createWindow("t", 0, 0, 3840, 2160, platform::WindowStyle::Popup, "", 0,
                                       platform::defaultWindowProc));
    backgroundColour = 0xff6e82ffu;
    createFrameBuffer();
    // Picture row 2159 is the bottom row, at buffer offset 0. So this pixel is the last one of the
    // window surface, while its first pixel shows the background that createFrameBuffer filled in.
    framePixels[rowOffsets[2159] + 3839] = 0x01020304u;  // bottom-right of the picture
    presentFrame();
    auto surface = headless::windowSurface();
    EXPECT_EQ(surface.pixels[0], 0xff6e82ffu);
    EXPECT_EQ(surface.pixels.back(), 0x01020304u);
}

}  // namespace
}  // namespace lumivortex::testing
