// Presentation: the worker's frame is copied into a free shared-memory
// buffer of the animation's surface, the right way up (the frame buffer is
// bottom-up: memory row 0 = bottom row of the picture), and committed with a
// frame callback. A present waits, its caller with it, until the
// compositor has asked for the next frame and holds at most one of the two
// buffers: so a hidden surface, whose frame callbacks stop, stops the
// animation too, and costs nothing. The rows are copied in parts on the
// host's part runner when it gave one (present_parts.h).
#include <algorithm>
#include <cstring>

#include "platform/present_parts.h"
#include "platform/sdl/backend_state.h"
#include "platform/wayland/backend_state.h"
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
OutputSurface* presentedTo = nullptr;  // copied, not yet committed

void copyRows(int first, int end) {
    forRowsBottomUp(first, end, [](int row) {
        const PresentRequest& r = *current.request;
        const std::uint32_t* source = r.pixels + static_cast<std::ptrdiff_t>(r.bufferHeight - 1 - row) * r.stride;
        std::uint32_t* target = current.buffer->pixels + static_cast<std::ptrdiff_t>(row) * current.buffer->width;
        std::memcpy(target, source, static_cast<std::size_t>(current.width) * 4);
    });
}

bool bothHeld(const BufferPair& buffers) { return buffers[0].busy && buffers[1].busy; }

}  // namespace

// The whole frame is copied, not only the request's rectangle: the buffer
// last held the frame before the previous one, and the frame buffer always
// holds the whole picture.
bool copyPresentedFrame(const PresentRequest& request) {
    presentedTo = nullptr;
    OutputSurface* s = animationSurface();
    if (s == nullptr || !s->configured || request.pixels == nullptr) return true;  // nothing to show it on
    if (s->frameCallback != nullptr) return false;  // the compositor has not asked for a frame yet
    const PixelSize size = pixelSize(*s);
    ShmBuffer* buffer = freeBuffer(s->buffers, globals.shm, size.width, size.height);
    if (buffer == nullptr) return !bothHeld(s->buffers);  // wait for a release; a failed allocation drops it
    current = {&request, buffer, std::min(request.stride, buffer->width)};
    copyRowsInParts(0, std::min(request.bufferHeight, buffer->height), copyRows, request.preparation);
    presentedTo = s;
    showBuffer(*s, *buffer);
    return true;
}

// Committed already with the copy; the compositor reads it on the next flush.
void showPresentedFrame() {
    if (presentedTo != nullptr) wl_display_flush(globals.display);
    presentedTo = nullptr;
}

const CallHandlers callHandlers{wakeWindowThread, dispatch, copyPresentedFrame, showPresentedFrame, sdl::showBox};

void presentPixels(const std::uint32_t* pixels, int stride, int bufferHeight, int x, int y, int width, int height,
                   RowPreparation* preparation) {
    const PresentRequest request{pixels, stride, bufferHeight, x, y, width, height, preparation};
    if (!onWindowThread()) {
        presentFromOtherThread(request);
        return;
    }
    if (copyPresentedFrame(request)) showPresentedFrame();
}

// The compositor keeps the last frame on screen; nothing to repaint.
void repaintWindow() {}

}  // namespace lumivortex::platform::wayland
