// The program's viewport change (clear colour black): the frame buffer ends
// up black wherever it was drawn on before, at sizes whose buffer does not
// start or end on a page, and the window shows a black frame, from a lent
// image where the window lends them (the frame buffer's own pages are then
// left unread).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "host/host_test_support.h"

namespace lumivortex::testing {
namespace {

namespace headless = platform::headless;

struct ViewportChangeCase {
    int width, height;
    bool lends;
};

class ViewportChangeTest : public HostTest, public ::testing::WithParamInterface<ViewportChangeCase> {};

TEST_P(ViewportChangeTest, BlackChangeClearsTheWholeBufferAndShowsBlack) {
    const ViewportChangeCase c = GetParam();
    headless::setScreenSize(c.width, c.height);
    headless::setLendsFrameImages(c.lends);
    setFrameSize(c.width, c.height);
    ASSERT_TRUE(platform::createWindow("t", 0, 0, c.width, c.height, platform::WindowStyle::Popup, "", 0,
                                       platform::defaultWindowProc));
    clearColour = 0xff000000u;
    backgroundColour = 0xff000000u;
    createFrameBuffer();
    const std::size_t count = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    std::fill(framePixels, framePixels + count, 0x5a3c8c01u);  // frames drawn on it before

    setViewportMargins(0, -1);
    headless::setCaptureEnabled(true);
    showViewportChange();

    EXPECT_EQ(viewportChanged, 0);
    EXPECT_TRUE(std::all_of(framePixels, framePixels + count, [](std::uint32_t p) { return p == 0; }));
    const auto frames = headless::capturedFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rectWidth, c.width);
    EXPECT_EQ(frames[0].rectHeight, c.height);
    const auto& shown = frames[0].pixels;
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](std::uint32_t p) { return p == 0; }));
    EXPECT_EQ(headless::lentImagePresentCount(), c.lends ? 1u : 0u);
}

std::string caseName(const ::testing::TestParamInfo<ViewportChangeCase>& param) {
    const ViewportChangeCase& c = param.param;
    return std::to_string(c.width) + "x" + std::to_string(c.height) + (c.lends ? "Lent" : "OwnBuffer");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewportChangeTest,
                         ::testing::Values(ViewportChangeCase{17, 16, false}, ViewportChangeCase{1001, 601, false},
                                           ViewportChangeCase{1001, 601, true}, ViewportChangeCase{1920, 1080, true}),
                         caseName);

}  // namespace
}  // namespace lumivortex::testing
