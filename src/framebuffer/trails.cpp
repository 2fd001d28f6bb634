// Trails. fadeFrame walks the viewport rows through rowOffsets and rewrites
// each pixel with one of three fades chosen once per frame from fadeAmount
// and backgroundColour.
#include "framebuffer/trails.h"

#include <algorithm>
#include <cstdint>

#include "framebuffer/frame_buffer.h"
#include "math/colour.h"

namespace lumivortex {

int fadeAmount = 0;

namespace {

// Applies fade(pixel) to every pixel of viewport rows first..last.
template <class Fade>
void fadeViewport(Fade fade, int first, int last) {
    if (framePixels == nullptr) return;
    forRowsInMemoryOrder(first, last, [fade](int y) {
        std::uint32_t* row = framePixels + rowOffsets[y];
        for (int x = 0; x < viewportWidth; ++x) row[x] = fade(row[x]);
    });
}

// c - n where that stays within 0..255, else 0; n is limited to -256..256,
// beyond which every channel leaves the range anyway.
std::uint32_t subtractChannels(std::uint32_t pixel, int n) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = static_cast<int>((pixel >> shift) & 0xFF) - n;
        const std::uint32_t inRange = static_cast<unsigned>(c) <= 255u ? 0xFFu : 0u;
        out |= (static_cast<std::uint32_t>(c) & inRange) << shift;
    }
    return out;
}

}  // namespace

void fadeFrame() { fadeRows(0, viewportHeight - 1); }

void fadeRows(int first, int last) {
    if (fadeAmount == 0) return;
    if (fadeAmount == fadeToBackground) {
        const std::uint32_t background = backgroundColour;
        if (background == 0) {
            // Halving towards black: one shift, the mask drops the bit each
            // channel shifts into its neighbour and the alpha byte.
            fadeViewport([](std::uint32_t p) { return (p >> 1) & 0x7F7F7Fu; }, first, last);
        } else {
            fadeViewport([background](std::uint32_t p) { return lerpColour(p, background, 127); }, first, last);
        }
        return;
    }
    const int n = std::clamp(fadeAmount, -256, 256);
    fadeViewport([n](std::uint32_t p) { return subtractChannels(p, n); }, first, last);
}

}  // namespace lumivortex
