// Presentation. A frame that sets every pixel is drawn straight into one of
// the animation's buffers (top-down, as the compositor reads them without a
// transform, which a software compositor would pay for): lendFrameImage
// lends a free buffer to the worker, and presenting it copies nothing, but
// makes each part's rows opaque once the part is drawn. Any other frame
// comes from the bottom-up frame buffer (memory row 0 = bottom row of the
// picture) and is copied, opaque, into a free buffer the right way up.
// Either way the buffer is committed with a frame
// callback, and a present waits, its caller with it, until the compositor
// has asked for the next frame and a buffer is free: so a hidden surface,
// whose frame callbacks stop, stops the animation too, and costs nothing.
// The parts of a frame drawn while it is presented run on the host's part
// runner when it gave one (present_parts.h).
#include <algorithm>
#include <cstddef>

#include "platform/present_parts.h"
#include "platform/sdl/backend_state.h"
#include "platform/wayland/backend_state.h"
#include "platform/wayland/opaque_pixels.h"
#include "platform/wayland/output_surface.h"

namespace lumivortex::platform::wayland {
namespace {

// The present being copied (window thread, one at a time), for copyRows.
struct BufferCopy {
    const PresentRequest* request;
    ShmBuffer* buffer;
    int width;
};
BufferCopy current{};
OutputSurface* presentedTo = nullptr;  // committed, not yet flushed

std::uint32_t* bufferRow(int row) {
    return current.buffer->pixels + static_cast<std::ptrdiff_t>(row) * current.buffer->width;
}

void copyRows(int first, int end) {
    forRowsBottomUp(first, end, [](int row) {
        copyOpaque(bufferRow(row), pictureRow(*current.request, row), static_cast<std::size_t>(current.width));
    });
}

// The "copy" of a frame drawn straight into the buffer: its rows, drawn
// just now by this thread, made opaque where they lie.
void makeRowsOpaque(int first, int end) {
    if (end <= first) return;
    makeOpaque(bufferRow(first), static_cast<std::size_t>(end - first) * static_cast<std::size_t>(current.width));
}

bool bothHeld(const BufferPair& buffers) { return buffers[0].busy && buffers[1].busy; }

ShmBuffer* lentBuffer(OutputSurface& s, const std::uint32_t* pixels) {
    for (ShmBuffer& buffer : s.buffers) {
        if (buffer.lent && buffer.pixels == pixels) return &buffer;
    }
    return nullptr;
}

// The whole frame is copied, not only the request's rectangle: the buffer
// last held the frame before the previous one, and the frame buffer always
// holds the whole picture.
ShmBuffer* copyIntoFreeBuffer(OutputSurface& s, const PresentRequest& request, bool& wait) {
    const PixelSize size = pixelSize(s);
    ShmBuffer* buffer = freeBuffer(s.buffers, globals.shm, size.width, size.height);
    wait = buffer == nullptr && bothHeld(s.buffers);  // a failed allocation drops the frame
    if (buffer == nullptr) return nullptr;
    current = {&request, buffer, std::min(request.stride, buffer->width)};
    copyRowsInParts(0, std::min(request.bufferHeight, buffer->height), copyRows, request.preparation);
    return buffer;
}

// A frame drawn into a buffer whose surface went while it was drawn has
// nowhere to go. Its parts are drawn all the same before the memory is
// unmapped: the caller would draw parts left undrawn itself, after the
// present, into that memory.
void dropOrphanedFrame(const PresentRequest& request) {
    if (request.preparation != nullptr) copyRowsInParts(0, request.bufferHeight, copyNoRows, request.preparation);
    releaseOrphanedImage(request.pixels);
}

}  // namespace

bool copyPresentedFrame(const PresentRequest& request) {
    presentedTo = nullptr;
    if (isOrphanedImage(request.pixels)) {
        dropOrphanedFrame(request);
        return true;
    }
    OutputSurface* s = animationSurface();
    if (s == nullptr || !s->configured || request.pixels == nullptr) return true;  // nothing to show it on
    if (s->frameCallback != nullptr) return false;  // the compositor has not asked for a frame yet
    ShmBuffer* buffer = lentBuffer(*s, request.pixels);
    if (buffer != nullptr) {
        buffer->lent = false;
        current = {&request, buffer, buffer->width};
        copyRowsInParts(0, std::min(request.bufferHeight, buffer->height), makeRowsOpaque, request.preparation);
    } else {
        bool wait = false;
        buffer = copyIntoFreeBuffer(*s, request, wait);
        if (buffer == nullptr) return !wait;
    }
    presentedTo = s;
    showBuffer(*s, *buffer);
    return true;
}

// Committed already with the copy; the compositor reads it on the next flush.
void showPresentedFrame() {
    if (presentedTo != nullptr) wl_display_flush(globals.display);
    presentedTo = nullptr;
}

// Window thread: a free buffer of the surface's pixel size, when that is the
// frame's size.
std::uint32_t* lendImageHere(int width, int height) {
    OutputSurface* s = animationSurface();
    if (s == nullptr || !s->configured) return nullptr;
    const PixelSize size = pixelSize(*s);
    if (size.width != width || size.height != height) return nullptr;
    ShmBuffer* buffer = freeBuffer(s->buffers, globals.shm, width, height);
    if (buffer == nullptr) return nullptr;
    buffer->lent = true;
    return buffer->pixels;
}

const CallHandlers callHandlers{wakeWindowThread, dispatch,     copyPresentedFrame,
                                showPresentedFrame, lendImageHere, sdl::showBox};

void presentPixels(const std::uint32_t* pixels, int stride, int bufferHeight, int x, int y, int width, int height,
                   RowPreparation* preparation) {
    const PresentRequest request{pixels, stride, bufferHeight, x, y, width, height, preparation};
    if (!onWindowThread()) {
        presentFromOtherThread(request);
        return;
    }
    if (copyPresentedFrame(request)) showPresentedFrame();
}

std::uint32_t* lendFrameImage(int width, int height) {
    return onWindowThread() ? lendImageHere(width, height) : lendFromOtherThread(width, height);
}

// The compositor keeps the last frame on screen; nothing to repaint.
void repaintWindow() {}

}  // namespace lumivortex::platform::wayland
