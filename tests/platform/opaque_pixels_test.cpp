// Pixels handed to a Wayland compositor get a fourth byte of 0xff and keep
// their colour bytes, for every row length (the loops become vector code
// with a scalar tail) and never beyond the row.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/wayland/opaque_pixels.h"

namespace lumivortex::platform::wayland {
namespace {

constexpr std::uint32_t guard = 0x5a5a5a5au;

// Pixels whose fourth byte runs through 0, arbitrary values and 0xff.
std::vector<std::uint32_t> picture(std::size_t count) {
    std::vector<std::uint32_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<std::uint32_t>(i * 0x9e3779b1u) ^ (static_cast<std::uint32_t>(i % 3) * 0x7f000000u);
    return pixels;
}

// The row with a guard pixel after it.
std::vector<std::uint32_t> guarded(std::vector<std::uint32_t> row) {
    row.push_back(guard);
    return row;
}

void expectOpaqueCopy(const std::vector<std::uint32_t>& source, const std::vector<std::uint32_t>& result) {
    for (std::size_t i = 0; i < source.size(); ++i) {
        EXPECT_EQ(result[i] >> 24, 0xffu) << "pixel " << i;
        EXPECT_EQ(result[i] & 0x00ffffffu, source[i] & 0x00ffffffu) << "pixel " << i;
    }
    EXPECT_EQ(result[source.size()], guard) << "written beyond the row";
}

const std::size_t rowLengths[] = {0, 1, 3, 7, 8, 9, 31, 64, 1921};

TEST(OpaquePixels, CopyKeepsTheColourAndSetsTheFourthByte) {
    for (const std::size_t count : rowLengths) {
        SCOPED_TRACE(count);
        const std::vector<std::uint32_t> source = picture(count);
        std::vector<std::uint32_t> target = guarded(std::vector<std::uint32_t>(count, 0));
        copyOpaque(target.data(), source.data(), count);
        expectOpaqueCopy(source, target);
    }
}

TEST(OpaquePixels, InPlaceKeepsTheColourAndSetsTheFourthByte) {
    for (const std::size_t count : rowLengths) {
        SCOPED_TRACE(count);
        const std::vector<std::uint32_t> source = picture(count);
        std::vector<std::uint32_t> pixels = guarded(source);
        makeOpaque(pixels.data(), count);
        expectOpaqueCopy(source, pixels);
    }
}

}  // namespace
}  // namespace lumivortex::platform::wayland
