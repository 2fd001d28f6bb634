// Bitmap decoding: palette and true-colour BMPs come out as top-down
// 0xAARRGGBB rows, whichever way the file stores its rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framebuffer/image_decoder.h"

namespace lumivortex {
namespace {

struct BmpCase {
    const char* label;
    int bitsPerPixel;
    bool topDown;
    int width;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint32_t> values;   // per pixel, top row first: index, RGB or ARGB
    std::vector<std::uint32_t> expected;
};

void putLittleEndian(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t v, int count) {
    for (int k = 0; k < count; ++k) file.at(at + static_cast<std::size_t>(k)) = static_cast<std::uint8_t>(v >> 8 * k);
}

// A BMP file with a 40-byte info header, rows padded to 4 bytes.
std::vector<std::uint8_t> makeBmp(const BmpCase& c) {
    // The height is the number of values divided by the width, so each case must list whole rows.
    // For example, six values at width 3 give 2 rows.
    const int height = static_cast<int>(c.values.size()) / c.width;
    // Each stored row holds width times bitsPerPixel bits, rounded up to a whole number of 32-bit
    // words. Width 3 at 4 bits is 12 bits, which rounds up to 4 bytes. Width 9 at 1 bit also gives
    // 4 bytes. Width 3 at 24 bits is 72 bits, which gives 12 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>((c.width * c.bitsPerPixel + 31) / 32 * 4);
    // The 14-byte file header and the 40-byte info header come first, then 4 bytes per palette
    // entry. With 16 colours the pixels start at byte 118.
    const std::size_t pixelOffset = 54 + 4 * c.palette.size();
    // The vector starts zero-filled. That leaves row padding and unset header fields, such as
    // compression at byte 30, at zero. The |= packing below also relies on it.
    std::vector<std::uint8_t> file(pixelOffset + rowBytes * static_cast<std::size_t>(height));
    file[0] = 'B';
    file[1] = 'M';
    putLittleEndian(file, 2, static_cast<std::uint32_t>(file.size()), 4);
    putLittleEndian(file, 10, static_cast<std::uint32_t>(pixelOffset), 4);
    putLittleEndian(file, 14, 40, 4);
    putLittleEndian(file, 18, static_cast<std::uint32_t>(c.width), 4);
    // A negative height marks top-down row order. The cast keeps the two's-complement bits, so -2
    // becomes 0xFFFFFFFE.
    putLittleEndian(file, 22, static_cast<std::uint32_t>(c.topDown ? -height : height), 4);
    putLittleEndian(file, 26, 1, 2);
    putLittleEndian(file, 28, static_cast<std::uint32_t>(c.bitsPerPixel), 2);
    // Byte 46 holds the number of palette colours the file declares.
    putLittleEndian(file, 46, static_cast<std::uint32_t>(c.palette.size()), 4);
    // Each 0x00RRGGBB entry lands little-endian, which stores the bytes as blue, green, red, then
    // 0.
    for (std::size_t i = 0; i < c.palette.size(); ++i) putLittleEndian(file, 54 + 4 * i, c.palette[i], 4);
    for (int y = 0; y < height; ++y) {
        // A bottom-up file stores the bottom row first, so top row y goes to stored row height - 1
        // - y.
        const std::size_t row = pixelOffset + rowBytes * static_cast<std::size_t>(c.topDown ? y : height - 1 - y);
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t v = c.values[static_cast<std::size_t>(y * c.width + x)];
            const std::size_t bit = static_cast<std::size_t>(x * c.bitsPerPixel);
            if (c.bitsPerPixel < 8) {  // leftmost pixel in the high bits
                // For 4-bit pixels, x = 0 shifts by 4 (the high nibble) and x = 1 shifts by 0. For
                // 1-bit pixels, x = 8 has bit % 8 = 0 and shift 7, the top bit of the second byte.
                const int shift = 8 - c.bitsPerPixel - static_cast<int>(bit % 8);
                file[row + bit / 8] |= static_cast<std::uint8_t>(v << shift);
            } else {
                // Wide pixels are written little-endian, so 0x010203 is stored as 03 02 01.
                putLittleEndian(file, row + bit / 8, v, c.bitsPerPixel / 8);
            }
        }
    }
    return file;
}

TEST(ImageBitmapTest, BmpVariantsDecodeToTopDownArgb) {
    // Entries 8 to 14 are zero. Entry 15 is set so that the odd-width case reaches the last index.
    const std::vector<std::uint32_t> palette16 = {0x000000, 0x800000, 0x008000, 0x000080, 0xFFFFFF, 0x4B4B4B,
                                                  0x123456, 0xABCDEF, 0, 0, 0, 0, 0, 0, 0, 0x0FF0F0};
    // All 256 entries exist so that every 8-bit index has a colour; only the first three differ.
    std::vector<std::uint32_t> palette256(256, 0);
    palette256[0] = 0x112233;
    palette256[1] = 0x445566;
    palette256[2] = 0x778899;
    // In the 32-bit cases, a zero top byte on every pixel is expected to decode as opaque.
    // Otherwise the stored alpha is kept, including 0x00.
    const std::vector<BmpCase> cases = {
        {"4-bit palette, odd width, bottom-up", 4, false, 3, palette16,
         {1, 2, 15, 4, 5, 6},
         {0xFF800000, 0xFF008000, 0xFF0FF0F0, 0xFFFFFFFF, 0xFF4B4B4B, 0xFF123456}},
        {"1-bit palette, nine columns", 1, false, 9, {0x000000, 0xFFFFFF},
         {1, 0, 1, 0, 0, 0, 0, 0, 1},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
          0xFFFFFFFF}},
        {"8-bit palette, top-down", 8, true, 2, palette256,
         {2, 0, 1, 2},
         {0xFF778899, 0xFF112233, 0xFF445566, 0xFF778899}},
        {"24-bit, bottom-up", 24, false, 3, {},
         {0x010203, 0x040506, 0x070809, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF},
         {0xFF010203, 0xFF040506, 0xFF070809, 0xFFA0B0C0, 0xFFD0E0F0, 0xFFFFFFFF}},
        {"32-bit with alpha", 32, false, 2, {},
         {0x80FF0000, 0x000000FF},
         {0x80FF0000, 0x000000FF}},
        {"32-bit without alpha is opaque", 32, true, 2, {},
         {0x00FF0000, 0x000000FF},
         {0xFFFF0000, 0xFF0000FF}},
    };
    for (const BmpCase& c : cases) {
        DecodedImage image;
        // ASSERT ends the test at the first case that fails to decode, before its fields are
        // compared.
        ASSERT_TRUE(decodeImage(makeBmp(c), image)) << c.label;
        EXPECT_EQ(image.width, c.width) << c.label;
        EXPECT_EQ(image.height, static_cast<int>(c.values.size()) / c.width) << c.label;
        EXPECT_EQ(image.pixels, c.expected) << c.label;
    }
}

TEST(ImageBitmapTest, BmpWithMissingRowsOrColoursOrUnreadableLayoutIsRefused) {
    // The 4-bit, 3x2, bottom-up file is 118 + 2 * 4 = 126 bytes long.
    const BmpCase c{"4-bit", 4, false, 3, std::vector<std::uint32_t>(16, 0x102030), {1, 2, 3, 4, 5, 6}, {}};
    const std::vector<std::uint8_t> good = makeBmp(c);
    // Dropping 4 bytes removes exactly one stored row. Keeping 30 bytes cuts the file off inside
    // the info header.
    std::vector<std::vector<std::uint8_t>> bad = {
        std::vector<std::uint8_t>(good.begin(), good.end() - 4),  // last row gone
        std::vector<std::uint8_t>(good.begin(), good.begin() + 30),
    };
    std::vector<std::uint8_t> huge = good;  // claims far more rows than it holds
    // 60000 rows of 4 bytes each is far more than the file holds.
    putLittleEndian(huge, 22, 60000, 4);
    bad.push_back(huge);
    std::vector<std::uint8_t> zeroWidth = good;
    putLittleEndian(zeroWidth, 18, 0, 4);
    bad.push_back(zeroWidth);
    std::vector<std::uint8_t> runLength = good;
    // Byte 30 is the compression field. The value 2 selects 4-bit run-length coding in the BMP
    // format.
    putLittleEndian(runLength, 30, 2, 4);
    bad.push_back(runLength);
    // Indices 3..15 would have no colour.
    bad.push_back(makeBmp({"short palette", 4, false, 3, {0, 0x808080, 0xFFFFFF}, {1, 2, 0, 1, 2, 0}, {}}));
    for (const std::vector<std::uint8_t>& bytes : bad) {
        DecodedImage image;
        // The byte count identifies which refused file failed. After a refusal, the image is
        // expected to be left empty with width 0.
        EXPECT_FALSE(decodeImage(bytes, image)) << bytes.size();
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0);
    }
}

}  // namespace
}  // namespace lumivortex
