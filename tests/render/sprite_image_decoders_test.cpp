// The sprite images decode to the same pixels in both builds: the Linux
// build decodes JPEGs with libjpeg-turbo, the Windows build with stb_image,
// and frames of the two builds are equal only while every embedded sprite
// image comes out of both decoders alike (the generator makes them so).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framebuffer/image_decoder.h"
#include "platform/resources.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace lumivortex {
namespace {

TEST(SpriteImageDecodersTest, StbImageGivesTheProgramsPixelsForEverySpriteImage) {
    for (const char* name : {"SPOT01", "SPOT02", "SPOT03", "SPOT04", "SPOT05"}) {
        SCOPED_TRACE(name);
        const Resource* resource = findResource(name, resourceTypeBinaryData);
        ASSERT_NE(resource, nullptr);
        DecodedImage program;
        ASSERT_TRUE(decodeImage(resource->data, program));
        int width = 0, height = 0, channels = 0;
        stbi_uc* rgba = stbi_load_from_memory(resource->data.data(), static_cast<int>(resource->data.size()), &width,
                                              &height, &channels, 4);
        ASSERT_NE(rgba, nullptr);
        ASSERT_EQ(width, program.width);
        ASSERT_EQ(height, program.height);
        int differing = 0;
        for (std::size_t i = 0; i < program.pixels.size(); ++i) {
            const stbi_uc* p = rgba + 4 * i;
            const std::uint32_t stb =
                std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
            differing += stb != program.pixels[i];
        }
        stbi_image_free(rgba);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
}  // namespace lumivortex
