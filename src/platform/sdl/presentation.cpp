// Presentation. Where SDL's window is an X11 one that our own images can
// show (window_images.h), and in a host's window, frames go to those images
// (in mirror and span of the layout's frame, put into every monitor's window),
// and the worker draws frames that set every pixel straight into them
// (lendFrameImage); SDL's window surface, a second image of the frame's
// size, is then never made. Otherwise frames are copied into that surface:
// the frame buffer is bottom-up (memory row 0 = bottom row of the picture)
// and the surface top-down, so picture row r of the rectangle comes from
// memory row bufferHeight - 1 - r; the surface also keeps the last frame,
// from which an expose is repainted. The rows are copied in parts on the
// host's part runner when it gave one (present_parts.h). No frame is taken
// while nobody can see the window (display_watch.h).
#include "platform/sdl/presentation.h"

#include <algorithm>
#include <cstring>

#include "platform/present_parts.h"
#include "platform/sdl/backend_state.h"
#include "platform/x11/display_watch.h"
#include "platform/x11/host_window.h"
#include "platform/x11/window_images.h"

namespace lumivortex::platform::sdl {
namespace {

// Surfaces whose pixels are 0x??RRGGBB take the frame's rows unchanged.
bool takesFramePixelsAsIs(const SDL_PixelFormat* format) {
    return format->BytesPerPixel == 4 && format->Rmask == 0x00ff0000 && format->Gmask == 0x0000ff00 &&
           format->Bmask == 0x000000ff;
}

// The present being copied (window thread, one at a time), for copyRows.
struct SurfaceCopy {
    const PresentRequest* request;
    SDL_Surface* surface;
    int left, width;
    bool asIs;
};
SurfaceCopy current{};

void copyRows(int first, int end) {
    const PresentRequest& request = *current.request;
    const SDL_Surface* surface = current.surface;
    const int width = current.width;
    forRowsBottomUp(first, end, [&](int row) {
        const std::uint32_t* source = pictureRow(request, row, current.left);
        auto* target = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(row) * surface->pitch +
                       static_cast<std::ptrdiff_t>(current.left) * surface->format->BytesPerPixel;
        if (current.asIs) {
            std::memcpy(target, source, static_cast<std::size_t>(width) * 4);
        } else {
            SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_ARGB8888, source, width * 4, surface->format->format,
                              target, surface->pitch);
        }
    });
}

}  // namespace

SDL_Rect copyToWindowSurface(const PresentRequest& request) {
    SDL_Rect copied{0, 0, 0, 0};
    if (!window || !request.pixels) return copied;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return copied;

    const int left = std::max(request.x, 0);
    const int top = std::max(request.y, 0);
    const int right = std::min({request.x + request.width, request.stride, surface->w});
    const int bottom = std::min({request.y + request.height, request.bufferHeight, surface->h});
    if (right <= left || bottom <= top) return copied;

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return copied;
    current = {&request, surface, left, right - left, takesFramePixelsAsIs(surface->format)};
    copyRowsInParts(top, bottom, copyRows, request.preparation);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    copied = {left, top, right - left, bottom - top};
    return copied;
}

namespace {

SDL_Rect lastCopied{0, 0, 0, 0};  // window thread: copied, not yet shown

// SDL's window shown from our images (not a host's window).
bool ownImagesShowWindow() { return window && x11::imagesActive(); }

}  // namespace

SDL_Point imageSize() {
    SDL_Point size{0, 0};
    if (showsViews()) {
        size = {frameLayout().width, frameLayout().height};
    } else if (window) {
        SDL_GetWindowSize(window, &size.x, &size.y);
    }
    return size;
}

// While nobody can see the window the present is refused: its caller, the
// worker, waits and draws nothing, and the animation goes on from the same
// frame once the window is seen again. Our images hold the caller too
// until the server has read enough of them (window_images.h).
bool copyPresentedFrame(const PresentRequest& request) {
    lastCopied = {0, 0, 0, 0};
    if (!x11::windowSeen()) return false;
    if (x11::hostWindowActive()) return x11::presentToHostWindow(request);
    if (ownImagesShowWindow()) {
        const SDL_Point size = imageSize();
        return x11::presentIntoImages(request, size.x, size.y);
    }
    lastCopied = copyToWindowSurface(request);
    return true;
}

void showPresentedFrame() { showSurfaceRect(lastCopied); }

void showSurfaceRect(const SDL_Rect& rect) {
    if (window && rect.w > 0 && rect.h > 0) SDL_UpdateWindowSurfaceRects(window, &rect, 1);
}

std::uint32_t* lendFrameImageHere(int width, int height) {
    if (x11::hostWindowActive()) return x11::lendHostWindowImage(width, height);
    if (ownImagesShowWindow()) {
        const SDL_Point size = imageSize();
        return x11::lendImage(width, height, size.x, size.y);
    }
    return nullptr;
}

void presentPixels(const std::uint32_t* pixels, int stride, int bufferHeight, int x, int y, int width,
                   int height, RowPreparation* preparation) {
    const PresentRequest request{pixels, stride, bufferHeight, x, y, width, height, preparation};
    if (!sdl::onWindowThread()) {
        presentFromOtherThread(request);
    } else if (x11::hostWindowActive()) {
        x11::presentToHostWindowNow(request);
    } else if (sdl::ownImagesShowWindow()) {
        const SDL_Point size = sdl::imageSize();
        x11::presentIntoImagesNow(request, size.x, size.y);
    } else {
        sdl::showSurfaceRect(sdl::copyToWindowSurface(request));
    }
}

// SDL's window surface is a copy of its own: no frame is drawn into it.
// Our images and a host window's lend theirs.
std::uint32_t* lendFrameImage(int width, int height) {
    return sdl::onWindowThread() ? sdl::lendFrameImageHere(width, height) : lendFromOtherThread(width, height);
}

void repaintWindow() {
    if (x11::hostWindowActive()) {
        x11::repaintHostWindow();
    } else if (sdl::ownImagesShowWindow()) {
        x11::repaintFromImages();
    } else if (sdl::window && SDL_GetWindowSurface(sdl::window)) {
        SDL_UpdateWindowSurface(sdl::window);
    }
}

}  // namespace lumivortex::platform::sdl
