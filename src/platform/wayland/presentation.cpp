// Presentation. The animation's frames are two shared-memory frames of the
// frame size, which every surface that shows the animation reads through a
// buffer of its own onto its part (shm_buffer.h): one frame drawn once is
// shown on every output. A frame that sets every pixel is drawn straight
// into a free one (top-down, as the compositor reads them without a
// transform, which a software compositor would pay for): lendFrameImage
// lends it to the worker, and presenting it copies nothing, but makes each
// part's rows opaque once the part is drawn. Any other frame comes from the
// bottom-up frame buffer (memory row 0 = bottom row of the picture) and is
// copied, opaque, into a free frame the right way up. Either way it is
// committed to every surface with a frame callback, and a present waits,
// its caller with it, until the compositor has asked one of them for the
// next frame and a frame is free: so hidden surfaces, whose frame callbacks
// stop, stop the animation too, and cost nothing.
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

FramePair frames;
const ShmFrame* latest = nullptr;  // the frame presented last

// The present being copied (window thread, one at a time), for copyRows.
struct FrameCopy {
    const PresentRequest* request;
    ShmFrame* frame;
    int width;
};
FrameCopy current{};
bool presented = false;  // committed, not yet flushed

std::size_t indexOf(const ShmFrame& frame) { return static_cast<std::size_t>(&frame - frames.data()); }

std::uint32_t* frameRow(int row) {
    return current.frame->pixels + static_cast<std::ptrdiff_t>(row) * current.frame->width;
}

void copyRows(int first, int end) {
    forRowsBottomUp(first, end, [](int row) {
        copyOpaque(frameRow(row), pictureRow(*current.request, row), static_cast<std::size_t>(current.width));
    });
}

// The "copy" of a frame drawn straight into the frame: its rows, drawn
// just now by this thread, made opaque where they lie.
void makeRowsOpaque(int first, int end) {
    if (end <= first) return;
    makeOpaque(frameRow(first), static_cast<std::size_t>(end - first) * static_cast<std::size_t>(current.width));
}

// Some surface's buffer onto the frame is still the compositor's.
bool held(const ShmFrame& frame) {
    bool any = false;
    forEachAnimationSurface([&](OutputSurface& s) {
        const FrameView& view = s.views[indexOf(frame)];
        any = any || (view.busy && view.reads(frame));
    });
    return any;
}

bool isFree(const ShmFrame& frame) { return !frame.lent && !held(frame); }

// A frame that neither the compositor nor the worker holds, (re)made at
// the given size; null when both are held, or none can be made.
ShmFrame* freeFrame(int width, int height) {
    for (ShmFrame& frame : frames) {
        if (isFree(frame) && frame.pool != nullptr && frame.width == width && frame.height == height) return &frame;
    }
    for (ShmFrame& frame : frames) {
        if (isFree(frame)) return frame.create(globals.shm, width, height) ? &frame : nullptr;
    }
    return nullptr;
}

ShmFrame* lentFrame(const std::uint32_t* pixels) {
    for (ShmFrame& frame : frames) {
        if (frame.lent && frame.pixels == pixels) return &frame;
    }
    return nullptr;
}

// Shows the frame on the surface; black where its part does not lie
// inside the frame (the layout has just changed) or the surface cannot
// scale it: so every surface lets go of the frame before.
void showFrameOn(OutputSurface& s, const ShmFrame& frame) {
    if (!s.configured) return;
    FrameView& view = s.views[indexOf(frame)];
    if (canShow(s, s.view) && view.look(frame, s.view)) {
        showView(s, view);
    } else {
        showBlack(s);
    }
}

// Commits the frame to every surface, also to those whose frame callback
// is still due: a surface that is not shown must not hold the frame before
// while the others hold this one, or no frame would be free for the next.
void showFrame(const ShmFrame& frame) {
    forEachAnimationSurface([&](OutputSurface& s) { showFrameOn(s, frame); });
    latest = &frame;
    presented = true;
}

// The whole frame is copied, not only the request's rectangle: the frame
// last held the picture before the previous one, and the frame buffer
// always holds the whole picture.
ShmFrame* copyIntoFreeFrame(const PresentRequest& request, bool& wait) {
    ShmFrame* frame = freeFrame(windowState.announcedWidth, windowState.announcedHeight);
    wait = frame == nullptr && !isFree(frames[0]) && !isFree(frames[1]);
    if (frame == nullptr) return nullptr;  // a failed allocation drops the frame
    current = {&request, frame, std::min(request.stride, frame->width)};
    copyRowsInParts(0, std::min(request.bufferHeight, frame->height), copyRows, request.preparation);
    return frame;
}

// A frame drawn into memory whose window went while it was drawn has
// nowhere to go. Its parts are drawn all the same before the memory is
// unmapped: the caller would draw parts left undrawn itself, after the
// present, into that memory.
void dropOrphanedFrame(const PresentRequest& request) {
    if (request.preparation != nullptr) copyRowsInParts(0, request.bufferHeight, copyNoRows, request.preparation);
    releaseOrphanedImage(request.pixels);
}

// Whether some surface shows the animation (configured), and whether the
// compositor has asked one of them for a frame.
struct Readiness {
    bool configured = false, asked = false;
};

Readiness readiness() {
    Readiness ready;
    forEachAnimationSurface([&](OutputSurface& s) {
        ready.configured = ready.configured || s.configured;
        ready.asked = ready.asked || (s.configured && s.frameCallback == nullptr);
    });
    return ready;
}

}  // namespace

bool copyPresentedFrame(const PresentRequest& request) {
    presented = false;
    if (isOrphanedImage(request.pixels)) {
        dropOrphanedFrame(request);
        return true;
    }
    const Readiness ready = readiness();
    if (!ready.configured || request.pixels == nullptr) return true;  // nothing to show it on
    if (!ready.asked) return false;  // the compositor has not asked for a frame yet
    ShmFrame* frame = lentFrame(request.pixels);
    if (frame != nullptr) {
        frame->lent = false;
        current = {&request, frame, frame->width};
        copyRowsInParts(0, std::min(request.bufferHeight, frame->height), makeRowsOpaque, request.preparation);
    } else {
        bool wait = false;
        frame = copyIntoFreeFrame(request, wait);
        if (frame == nullptr) return !wait;
    }
    showFrame(*frame);
    return true;
}

// Committed already with the copy; the compositor reads it on the next flush.
void showPresentedFrame() {
    if (presented) wl_display_flush(globals.display);
    presented = false;
}

// Window thread: a free frame, when the frame has that size.
std::uint32_t* lendImageHere(int width, int height) {
    if (!readiness().configured) return nullptr;
    if (width != windowState.announcedWidth || height != windowState.announcedHeight) return nullptr;
    ShmFrame* frame = freeFrame(width, height);
    if (frame == nullptr) return nullptr;
    frame->lent = true;
    return frame->pixels;
}

// The frame every other surface holds; before the first present, one
// black frame for all.
void showLatestFrame(OutputSurface& s) {
    if (latest == nullptr) latest = freeFrame(windowState.announcedWidth, windowState.announcedHeight);
    if (latest != nullptr && !latest->lent && latest->pool != nullptr) {
        showFrameOn(s, *latest);
    } else {
        showBlack(s);
    }
}

void releaseFrames() {
    for (ShmFrame& frame : frames) frame.release();
    latest = nullptr;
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
