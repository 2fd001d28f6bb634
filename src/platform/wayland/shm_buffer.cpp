// A buffer's memory is an anonymous memory file, grown to size, mapped
// shared and filled with opaque black (its pages read as zeros, whose
// fourth byte not every compositor ignores); the compositor maps the same
// file through a one-buffer pool.
#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/wayland/opaque_pixels.h"

namespace lumivortex::platform::wayland {
namespace {

void onRelease(void* data, wl_buffer* /*buffer*/) { static_cast<ShmBuffer*>(data)->busy = false; }
const wl_buffer_listener releaseListener{onRelease};

struct Mapping {
    std::uint32_t* pixels;
    std::size_t bytes;
};
std::vector<Mapping> orphans;  // window thread

void unmap(std::uint32_t* pixels, std::size_t bytes, bool lent) {
    if (pixels == nullptr) return;
    if (!lent) {
        munmap(pixels, bytes);
        return;
    }
    orphans.push_back({pixels, bytes});
}

std::vector<Mapping>::iterator orphanHolding(const std::uint32_t* pixels) {
    return std::find_if(orphans.begin(), orphans.end(),
                        [&](const Mapping& mapping) { return mapping.pixels == pixels; });
}

}  // namespace

bool ShmBuffer::create(wl_shm* shm, int bufferWidth, int bufferHeight) {
    release();
    if (shm == nullptr || bufferWidth <= 0 || bufferHeight <= 0) return false;
    const int stride = bufferWidth * 4;
    const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(bufferHeight);
    const int fd = memfd_create("lumivortex-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0)
        memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
    buffer = wl_shm_pool_create_buffer(pool, 0, bufferWidth, bufferHeight, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);  // the pool holds the file now
    pixels = static_cast<std::uint32_t*>(memory);
    makeOpaque(pixels, size / 4);
    width = bufferWidth;
    height = bufferHeight;
    bytes = size;
    busy = false;
    wl_buffer_add_listener(buffer, &releaseListener, this);
    return true;
}

void ShmBuffer::release() {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    unmap(pixels, bytes, lent);
    buffer = nullptr;
    pixels = nullptr;
    width = height = 0;
    bytes = 0;
    busy = false;
    lent = false;
}

bool isOrphanedImage(const std::uint32_t* pixels) { return orphanHolding(pixels) != orphans.end(); }

void releaseOrphanedImage(const std::uint32_t* pixels) {
    const auto orphan = orphanHolding(pixels);
    if (orphan == orphans.end()) return;
    munmap(orphan->pixels, orphan->bytes);
    orphans.erase(orphan);
}

ShmBuffer* freeBuffer(BufferPair& buffers, wl_shm* shm, int width, int height) {
    for (ShmBuffer& candidate : buffers) {
        if (candidate.busy || candidate.lent) continue;
        if (candidate.buffer != nullptr && candidate.width == width && candidate.height == height) return &candidate;
    }
    for (ShmBuffer& candidate : buffers) {
        if (!candidate.busy && !candidate.lent) return candidate.create(shm, width, height) ? &candidate : nullptr;
    }
    return nullptr;
}

}  // namespace lumivortex::platform::wayland
