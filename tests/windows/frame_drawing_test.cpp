// What the GDI draws of the window's copy of the frame for one view: a 1:1
// view only the changed part, in its place; a view of another size its
// whole part, stretched; a view the change misses, or a black one, nothing.
// The frame is an 8 x 4 picture, red on the left half, blue on the right;
// the window is a 16 x 8 bitmap, black before each case.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32/backend_state.h"

namespace lumivortex::platform::win32 {
namespace {

constexpr std::uint32_t red = 0xFF0000, blue = 0x0000FF, black = 0;
constexpr int frameWidth = 8, frameHeight = 4, windowWidth = 16, windowHeight = 8;

class WindowBitmap {
public:
    WindowBitmap() {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), windowWidth, -windowHeight, 1, 32, BI_RGB};
        context = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
        previous = SelectObject(context, bitmap);
    }
    ~WindowBitmap() {
        SelectObject(context, previous);
        DeleteObject(bitmap);
        DeleteDC(context);
    }
    void clear() { std::memset(pixels, 0, windowWidth * windowHeight * 4); }
    std::uint32_t at(int x, int y) const {
        GdiFlush();
        return pixels[y * windowWidth + x] & 0xFFFFFF;
    }
    HDC context = nullptr;

private:
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    std::uint32_t* pixels = nullptr;
};

struct Pixel {
    int x, y;
    std::uint32_t colour;
};

TEST(FrameDrawingTest, ViewsShowTheirPartOneToOneOrStretched) {
    createBackingStore(frameWidth, frameHeight);
    std::vector<std::uint32_t> frame(frameWidth * frameHeight);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = i % frameWidth < frameWidth / 2 ? red : blue;
    present({frame.data(), frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, nullptr}, false);

    const struct {
        const char* what;
        FrameView view;
        RECT changed;
        std::vector<Pixel> expected;
    } cases[] = {
        {"1:1, a change in the middle", {nullptr, true, {0, 0, 8, 4}, 8, 4}, {2, 1, 6, 3},
         {{1, 1, black}, {2, 1, red}, {3, 2, red}, {4, 1, blue}, {5, 2, blue}, {6, 2, black}, {3, 3, black}}},
        {"1:1, the right half shown from the left edge", {nullptr, true, {4, 0, 8, 4}, 4, 4}, {0, 0, 8, 4},
         {{0, 0, blue}, {3, 3, blue}, {4, 0, black}}},
        {"stretched to twice the size", {nullptr, true, {0, 0, 8, 4}, 16, 8}, {7, 0, 8, 1},
         {{0, 0, red}, {5, 7, red}, {11, 0, blue}, {15, 7, blue}}},
        {"the right half stretched over the window", {nullptr, true, {4, 0, 8, 4}, 16, 8}, {4, 3, 5, 4},
         {{0, 0, blue}, {15, 7, blue}, {8, 4, blue}}},
        {"a change outside the part", {nullptr, true, {4, 0, 8, 4}, 16, 8}, {0, 0, 4, 4},
         {{0, 0, black}, {15, 7, black}}},
        {"a black view", {nullptr, false, {0, 0, 8, 4}, 8, 4}, {0, 0, 8, 4}, {{0, 0, black}, {6, 3, black}}},
    };
    WindowBitmap window;
    for (const auto& c : cases) {
        window.clear();
        drawView(window.context, c.view, c.changed);
        for (const Pixel& p : c.expected)
            EXPECT_EQ(window.at(p.x, p.y), p.colour) << c.what << " at " << p.x << "," << p.y;
    }
    releaseBackingStore();
}

}  // namespace
}  // namespace lumivortex::platform::win32
