// Colour channels are scaled into the visual's masks; bits of the depth that
// no colour mask uses are alpha (32-bit visuals) and set opaque. The common
// 32-bit 0x00RRGGBB / 0xAARRGGBB image takes rows by copying.
#include "platform/x11/visual_pixels.h"

#include <bit>

namespace lumivortex::platform::x11 {
namespace {

// One 8-bit channel placed into a TrueColor pixel mask.
unsigned long channel(unsigned value, unsigned long mask) {
    // A channel the visual has no mask for contributes no bits.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // For example, a 5-bit red mask 0xf800 has shift 11: 200 >> 3 = 25, and 25 << 11 = 0xc800. A
    // 10-bit mask takes 255 << 2 = 1020.
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
    return (scaled << shift) & mask;
}

unsigned long alphaBits(const Visual* visual, int depth) {
    const unsigned long colourMasks = visual->red_mask | visual->green_mask | visual->blue_mask;
    // At depth 32 the whole 32-bit mask is used as it is. Masks of 0xffffff give alpha 0xff000000
    // at depth 32 and 0 at depth 24.
    const unsigned long depthMask = depth >= 32 ? 0xffffffffUL : (1UL << depth) - 1;
    return depthMask & ~colourMasks;
}

}  // namespace

bool takesRowsAsIs(const XImage* image, const Visual* visual) {
    return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && visual->red_mask == 0xff0000 &&
           visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
}

unsigned long pixelValue(Display* display, const Visual* visual, int depth, unsigned red, unsigned green,
                         unsigned blue) {
    // Without colour masks, a brightness sum of at least 384 picks white: (200, 100, 90) sums to
    // 390 and is white.
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
        const int screen = DefaultScreen(display);
        return red + green + blue >= 3 * 128 ? WhitePixel(display, screen) : BlackPixel(display, screen);
    }
    return channel(red, visual->red_mask) | channel(green, visual->green_mask) | channel(blue, visual->blue_mask) |
           alphaBits(visual, depth);
}

void putRow(Display* display, XImage* image, const Visual* visual, int row, int column, const std::uint32_t* source, int count) {
    // Layout matches ours: the low 24 bits are copied and the opaque alpha bits are added, so the
    // source's top byte never reaches the image.
    if (takesRowsAsIs(image, visual)) {
        const auto alpha = static_cast<std::uint32_t>(alphaBits(visual, image->depth));
        // Rows step by bytes_per_line, so padded rows work; `column` counts 32-bit pixels.
        auto* target = reinterpret_cast<std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line) + column;
        const std::uint32_t keep = 0x00ffffffu;
        for (int i = 0; i < count; ++i) target[i] = (source[i] & keep) | alpha;
        return;
    }
    // Any other layout goes pixel by pixel through pixelValue and XPutPixel.
    for (int i = 0; i < count; ++i) {
        const std::uint32_t c = source[i];
        XPutPixel(image, column + i, row,
                  pixelValue(display, visual, image->depth, (c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff));
    }
}

}  // namespace lumivortex::platform::x11
