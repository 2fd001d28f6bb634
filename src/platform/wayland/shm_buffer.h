// Shared-memory buffers that the compositor reads the picture from. Each
// buffer is one memory file mapped here and handed to the compositor; it is
// written only while the compositor does not hold it (between its release
// event and the next attach), so a frame is never torn. A buffer may be lent
// to the worker, which draws a frame straight into it: until that frame is
// presented its memory stays mapped whatever becomes of the buffer.
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumivortex::platform::wayland {

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;  // width x height, top-down, 0xffRRGGBB once shown
    int width = 0, height = 0;
    std::size_t bytes = 0;
    bool busy = false;  // attached, not yet released by the compositor
    bool lent = false;  // the worker draws into it

    ShmBuffer() = default;
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;
    ~ShmBuffer() { release(); }

    // Makes this an opaque black buffer of the given size; false when the
    // memory or the compositor's buffer cannot be had (then it holds none).
    bool create(wl_shm* shm, int bufferWidth, int bufferHeight);
    void release();
};

// Frames go to two buffers in turn, so one can be written while the
// compositor still reads the other.
using BufferPair = std::array<ShmBuffer, 2>;

// A buffer of the pair that neither the compositor nor the worker holds,
// (re)made at the given size; null when both are held, or none can be made.
ShmBuffer* freeBuffer(BufferPair& buffers, wl_shm* shm, int width, int height);

// Memory of lent buffers that were destroyed (their surface went) while the
// worker drew into them stays mapped until the worker presents it: true
// when `pixels` is such memory (the frame has nowhere to go).
bool isOrphanedImage(const std::uint32_t* pixels);
// Unmaps such memory once its frame is finished.
void releaseOrphanedImage(const std::uint32_t* pixels);

}  // namespace lumivortex::platform::wayland
