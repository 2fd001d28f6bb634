// Shared-memory frames that the compositor reads pictures from. A frame is
// one memory file, mapped here and pooled for the compositor; each surface
// that shows it has a buffer of its own onto it (a FrameView): the whole
// frame, or the rectangle its output shows, at that rectangle's offset with
// the frame's stride. So one frame is shown on every output without a copy,
// and the compositor releases each surface's buffer on its own. A frame is
// written only while no buffer onto it is held by the compositor (between
// the last release and the next attach), so a picture is never torn. A
// frame may be lent to the worker, which draws straight into it: until
// that frame is presented its memory stays mapped whatever becomes of it.
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/monitor_views.h"

namespace lumivortex::platform::wayland {

struct ShmFrame {
    wl_shm_pool* pool = nullptr;
    std::uint32_t* pixels = nullptr;  // width x height, top-down, 0xffRRGGBB once shown
    int width = 0, height = 0;
    std::size_t bytes = 0;
    unsigned generation = 0;  // counts the memory files it has had
    bool lent = false;        // the worker draws into it

    ShmFrame() = default;
    ShmFrame(const ShmFrame&) = delete;
    ShmFrame& operator=(const ShmFrame&) = delete;
    ~ShmFrame() { release(); }

    // Makes this an opaque black frame of the given size; false when the
    // memory or the compositor's pool cannot be had (then it holds none).
    bool create(wl_shm* shm, int frameWidth, int frameHeight);
    void release();
};

// One surface's buffer onto a rectangle of a frame.
struct FrameView {
    wl_buffer* buffer = nullptr;
    const ShmFrame* frame = nullptr;
    unsigned generation = 0;
    MonitorRect rect;
    bool busy = false;  // attached, not yet released by the compositor

    FrameView() = default;
    FrameView(const FrameView&) = delete;
    FrameView& operator=(const FrameView&) = delete;
    ~FrameView() { release(); }

    // Reads `rect` of `frame` from now on (a new buffer only when either
    // changed); false when the rectangle does not lie inside the frame.
    bool look(const ShmFrame& onto, const MonitorRect& area);
    // Onto the frame's memory as it is now.
    bool reads(const ShmFrame& onto) const { return frame == &onto && generation == onto.generation; }
    void release();
};

// Frames go to two in turn, so one can be written while the compositor
// still reads the other.
using FramePair = std::array<ShmFrame, 2>;

// Memory of lent frames that were released (the window went) while the
// worker drew into them stays mapped until the worker presents it: true
// when `pixels` is such memory (the frame has nowhere to go).
bool isOrphanedImage(const std::uint32_t* pixels);
// Unmaps such memory once its frame is finished.
void releaseOrphanedImage(const std::uint32_t* pixels);

}  // namespace lumivortex::platform::wayland
