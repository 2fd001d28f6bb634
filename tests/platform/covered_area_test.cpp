// Whether windows above ours hide all of it that a monitor shows: one
// table of window, screen and covers, from a single cover to pieces that
// only together hide it, with parts off the screen on either side.
#include <gtest/gtest.h>

#include <vector>

#include "platform/x11/covered_area.h"

namespace lumivortex::platform::x11 {
namespace {

// One row: the window, the areas lying over it, and whether hiddenUnder should report the window's
// on-screen part as fully covered.
struct Case {
    const char* what;
    Area window;
    std::vector<Area> covers;
    bool hidden;
};

// Fields read as x, y, width and height, as the one-pixel-short rows show: width 1919 leaves
// column 1919 open.
constexpr Area screen{0, 0, 1920, 1080};
// Same rectangle as screen, used as a window filling the monitor exactly.
constexpr Area whole{0, 0, 1920, 1080};

// Only the part of the window inside screen counts: a window wholly off it is hidden with no
// covers, covers off it add nothing, and covers with zero or negative size cover nothing.
TEST(CoveredArea, HiddenOnlyWhenEveryVisiblePixelIsCovered) {
    // Edges are half-open: halves at 0 and 960, each 960 wide, meet without a gap, while starting
    // the second at 961 leaves column 960 open. The pinwheel rows need several covers combined,
    // down to the single pixel at (960, 540).
    const Case cases[] = {
        {"nothing above", whole, {}, false},
        {"one cover, exactly", whole, {whole}, true},
        {"one larger cover, off the screen too", whole, {{-50, -50, 2100, 1200}}, true},
        {"one pixel short on the right", whole, {{0, 0, 1919, 1080}}, false},
        {"one pixel short at the bottom", whole, {{0, 0, 1920, 1079}}, false},
        {"one pixel short at the top left", whole, {{1, 1, 1919, 1079}}, false},
        {"a small window above", whole, {{100, 100, 640, 480}}, false},
        {"empty covers", whole, {{0, 0, 0, 1080}, {0, 0, 1920, -1}}, false},
        {"two halves side by side", whole, {{0, 0, 960, 1080}, {960, 0, 960, 1080}}, true},
        {"two halves with a column between", whole, {{0, 0, 960, 1080}, {961, 0, 959, 1080}}, false},
        {"two overlapping halves", whole, {{0, 0, 1000, 1080}, {900, 0, 1020, 1080}}, true},
        {"four quarters", whole, {{960, 540, 960, 540}, {0, 0, 960, 540}, {0, 540, 960, 540}, {960, 0, 960, 540}}, true},
        {"a pinwheel of four, its middle pixel open", whole,
         {{0, 0, 961, 540}, {961, 0, 959, 541}, {960, 541, 960, 539}, {0, 540, 960, 540}}, false},
        {"a pinwheel of four and its middle pixel", whole,
         {{0, 0, 961, 540}, {961, 0, 959, 541}, {960, 541, 960, 539}, {0, 540, 960, 540}, {960, 540, 1, 1}}, true},
        {"a cross-shaped hole left by bricks", whole,
         {{0, 0, 900, 500}, {1000, 0, 920, 500}, {0, 600, 900, 480}, {1000, 600, 920, 480}}, false},
        {"bricks that fill the cross too", whole,
         {{0, 0, 900, 500}, {1000, 0, 920, 500}, {0, 600, 900, 480}, {1000, 600, 920, 480}, {0, 500, 1920, 100},
          {900, 0, 100, 1080}},
         true},
        {"a hole at the very bottom right", whole, {{0, 0, 1920, 1079}, {0, 1079, 1919, 1}}, false},
        {"window partly off the screen, its visible part covered", {-300, -200, 1000, 800},
         {{0, 0, 700, 600}}, true},
        {"window partly off the screen, a visible column left", {1500, 500, 1000, 800},
         {{1500, 500, 419, 580}}, false},
        {"window wholly off the screen", {1920, 0, 800, 600}, {}, true},
        {"covers only off the screen", whole, {{-100, 0, 100, 1080}, {1920, 0, 100, 1080}}, false},
        {"a cover over another part of the screen only", {100, 100, 200, 200}, {{400, 100, 200, 200}}, false},
        {"small window under a tall and a wide cover", {100, 100, 200, 200},
         {{50, 0, 150, 1080}, {0, 150, 1920, 200}, {150, 50, 200, 100}}, true},
    };
    // Each failure carries the row's text, so the failing row names itself.
    for (const Case& c : cases) EXPECT_EQ(hiddenUnder(c.window, screen, c.covers), c.hidden) << c.what;
}

}  // namespace
}  // namespace lumivortex::platform::x11
