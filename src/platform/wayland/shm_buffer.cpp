// A frame's memory is an anonymous memory file, grown to size, mapped
// shared and filled with opaque black (its pages read as zeros, whose
// fourth byte not every compositor ignores); the compositor maps the same
// file through the frame's pool, from which every view's buffer is made.
#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/wayland/opaque_pixels.h"

namespace lumivortex::platform::wayland {
namespace {

void onRelease(void* data, wl_buffer* /*buffer*/) { static_cast<FrameView*>(data)->busy = false; }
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

bool inside(const MonitorRect& rect, const ShmFrame& frame) {
    return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 && rect.x + rect.width <= frame.width &&
           rect.y + rect.height <= frame.height;
}

}  // namespace

// One row more than the picture: the compositor wants a buffer's offset
// plus its stride times its height inside the pool, which a rectangle
// right of the first column reaches beyond the last row.
bool ShmFrame::create(wl_shm* shm, int frameWidth, int frameHeight) {
    release();
    if (shm == nullptr || frameWidth <= 0 || frameHeight <= 0) return false;
    const std::size_t stride = static_cast<std::size_t>(frameWidth) * 4;
    const std::size_t size = stride * (static_cast<std::size_t>(frameHeight) + 1);
    if (size > 0x7fffffff) return false;
    const int fd = memfd_create("lumivortex-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0)
        memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
    close(fd);  // the pool holds the file now
    pixels = static_cast<std::uint32_t*>(memory);
    makeOpaque(pixels, size / 4);
    width = frameWidth;
    height = frameHeight;
    bytes = size;
    ++generation;
    return true;
}

void ShmFrame::release() {
    if (pool != nullptr) wl_shm_pool_destroy(pool);
    unmap(pixels, bytes, lent);
    pool = nullptr;
    pixels = nullptr;
    width = height = 0;
    bytes = 0;
    lent = false;
}

bool FrameView::look(const ShmFrame& onto, const MonitorRect& area) {
    if (onto.pool == nullptr || !inside(area, onto)) return false;
    if (buffer != nullptr && reads(onto) && rect == area) return true;
    release();
    const std::int32_t stride = onto.width * 4;
    const std::int32_t offset = (area.y * onto.width + area.x) * 4;
    buffer = wl_shm_pool_create_buffer(onto.pool, offset, area.width, area.height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(buffer, &releaseListener, this);
    frame = &onto;
    generation = onto.generation;
    rect = area;
    return true;
}

void FrameView::release() {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    buffer = nullptr;
    frame = nullptr;
    busy = false;
}

bool isOrphanedImage(const std::uint32_t* pixels) { return orphanHolding(pixels) != orphans.end(); }

void releaseOrphanedImage(const std::uint32_t* pixels) {
    const auto orphan = orphanHolding(pixels);
    if (orphan == orphans.end()) return;
    munmap(orphan->pixels, orphan->bytes);
    orphans.erase(orphan);
}

}  // namespace lumivortex::platform::wayland
