// Shared-memory buffers that the compositor reads the picture from. Each
// buffer is one memory file mapped here and handed to the compositor; it is
// written only while the compositor does not hold it (between its release
// event and the next attach), so a frame is never torn.
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumivortex::platform::wayland {

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;  // width x height, top-down, 0x??RRGGBB
    int width = 0, height = 0;
    std::size_t bytes = 0;
    bool busy = false;  // attached, not yet released by the compositor

    ShmBuffer() = default;
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;
    ~ShmBuffer() { release(); }

    // Makes this a black buffer of the given size; false when the memory or
    // the compositor's buffer cannot be had (then it holds none).
    bool create(wl_shm* shm, int bufferWidth, int bufferHeight);
    void release();
};

// Frames go to two buffers in turn, so one can be written while the
// compositor still reads the other.
using BufferPair = std::array<ShmBuffer, 2>;

// A buffer of the pair that the compositor does not hold, (re)made at the
// given size; null when both are held, or none can be made.
ShmBuffer* freeBuffer(BufferPair& buffers, wl_shm* shm, int width, int height);

}  // namespace lumivortex::platform::wayland
