// writePng through stb_image_write, for builds without libpng (Windows):
// the rows are gathered into one RGB picture, then encoded and written.
#include "png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace lumivortex::render_tool {

namespace {

// Carries the open file into stb's write callback and records any short write, since the callback
// cannot return an error.
struct FileSink {
    std::FILE* file;
    bool failed = false;
};

void writeChunk(void* context, void* data, int size) {
    auto* sink = static_cast<FileSink*>(context);
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) != static_cast<std::size_t>(size))
        sink->failed = true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height,
              const std::function<const std::uint32_t*(int y)>& rowPixels, std::string& error) {
    // The whole picture is held in memory at three bytes per pixel: 1920x1080 takes 6,220,800
    // bytes.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* pixels = rowPixels(y);
        unsigned char* row = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            // Pixels hold red in bits 16-23, green in 8-15 and blue in 0-7; the top byte is
            // dropped.
            row[3 * x] = static_cast<unsigned char>(pixels[x] >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(pixels[x]);
        }
    }
    FileSink sink{std::fopen(path.c_str(), "wb")};
    if (sink.file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // The last argument is the byte stride between rows, which is the packed width times three.
    const bool encoded = stbi_write_png_to_func(writeChunk, &sink, width, height, 3, rgb.data(), width * 3) != 0;
    const bool closed = std::fclose(sink.file) == 0;
    // The file is closed even when encoding failed, and a failed close can lose buffered data, so
    // it also counts as a write error.
    if (!encoded || sink.failed || !closed) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace lumivortex::render_tool
