// Presentation: the host window keeps its own copy of the last frame in a
// top-down DIB section of the frame's size, from which every window showing
// the frame is painted. A frame that sets every pixel is drawn straight
// into that DIB: lendFrameImage lends it to the worker, and presenting it
// copies nothing. Any other present copies its rectangle into the DIB
// (frame memory row bufferHeight - 1 - r is picture row r: the frame is
// bottom-up), in parts on the host's part runner when it gave one
// (present_parts.h), and releases the presenting thread. Either way each
// window that shows part of the rectangle (frame_views.cpp) then shows it:
// 1:1 with BitBlt, or stretched over a monitor of another shape or size by
// the GDI's StretchBlt. A present nobody could see is refused before
// anything is drawn or copied (visibility.cpp). A DIB released while it is
// lent (the window going while the worker draws into it) is kept until that
// frame's present, on whichever thread that ends. Preview painting draws on
// the context of the Paint in progress.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/present_parts.h"
#include "platform/win32/backend_state.h"

namespace lumivortex::platform::win32 {
namespace {

struct BackingStore {
    HDC context = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
};

BackingStore store;      // the window's (window thread)
bool storeLent = false;  // the worker draws a frame into store.pixels

// A store released while it was lent; freed by its frame's present.
std::mutex orphanLock;
BackingStore orphan;

void freeStore(BackingStore& s) {
    if (s.context && s.previousBitmap) SelectObject(s.context, s.previousBitmap);
    if (s.bitmap) DeleteObject(s.bitmap);
    if (s.context) DeleteDC(s.context);
    s = BackingStore{};
}

// True when `pixels` were an orphaned store's, now freed: the frame drawn
// into them has nowhere to go.
bool releaseOrphan(const std::uint32_t* pixels) {
    const std::lock_guard<std::mutex> guard(orphanLock);
    if (!pixels || orphan.pixels != pixels) return false;
    freeStore(orphan);
    return true;
}

// Every window that shows part of the rectangle. GdiFlush: the worker may
// draw into the DIB as soon as the window thread has moved on, and nothing
// of these copies may still be queued by then.
void showRect(const RECT& changed) {
    for (const FrameView& view : frameViews) {
        if (!view.shows) continue;
        HDC context = GetDC(view.window);
        if (!context) continue;
        drawView(context, view, changed);
        ReleaseDC(view.window, context);
    }
    GdiFlush();
}

// The present being copied (window thread, one at a time), for copyRows.
struct BackingCopy {
    const PresentRequest* request;
    int left, width;
};
BackingCopy current{};

void copyRows(int first, int end) {
    const PresentRequest& request = *current.request;
    forRowsBottomUp(first, end, [&](int row) {
        const std::uint32_t* source = pictureRow(request, row, current.left);
        std::memcpy(store.pixels + static_cast<std::ptrdiff_t>(row) * store.width + current.left, source,
                    static_cast<std::size_t>(current.width) * 4);
    });
}

}  // namespace

void createBackingStore(int width, int height) {
    releaseBackingStore();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    store.context = CreateCompatibleDC(nullptr);
    store.bitmap = store.context ? CreateDIBSection(store.context, &info, DIB_RGB_COLORS, &pixels, nullptr, 0)
                                 : nullptr;
    if (!store.bitmap) {
        releaseBackingStore();
        return;
    }
    store.previousBitmap = SelectObject(store.context, store.bitmap);
    store.pixels = static_cast<std::uint32_t*>(pixels);
    store.width = width;
    store.height = height;
    std::memset(store.pixels, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

// The worker holds one lent image at a time, so an older orphan's frame has
// ended (presented nowhere) by the time another store is lent.
void releaseBackingStore() {
    if (storeLent) {
        const std::lock_guard<std::mutex> guard(orphanLock);
        freeStore(orphan);
        orphan = store;
        store = BackingStore{};
    } else {
        freeStore(store);
    }
    storeLent = false;
}

std::uint32_t* lendBackingStore(int width, int height) {
    if (!store.pixels || storeLent || store.width != width || store.height != height) return nullptr;
    storeLent = true;
    return store.pixels;
}

LRESULT present(const PresentRequest& request, bool releaseCaller) {
    if (releaseOrphan(request.pixels)) return 0;
    HWND window = hostWindow.load();
    if (window && !frameCanBeSeen()) return presentRefused;
    const bool drawnInPlace = request.pixels && request.pixels == store.pixels;
    if (drawnInPlace) storeLent = false;
    const int left = std::max(request.x, 0);
    const int top = std::max(request.y, 0);
    const int right = std::min({request.x + request.width, request.stride, store.width});
    const int bottom = std::min({request.y + request.height, request.bufferHeight, store.height});
    const bool shown = request.pixels && store.pixels && right > left && bottom > top;
    if (shown && (!drawnInPlace || request.preparation)) {
        current = {&request, left, right - left};
        copyRowsInParts(top, bottom, drawnInPlace ? copyNoRows : copyRows, request.preparation);
    }
    // The caller may reuse its buffer as soon as the copy is done.
    if (releaseCaller) ReplyMessage(0);
    if (shown) showRect({left, top, right, bottom});
    return 0;
}

void drawView(HDC context, const FrameView& view, const RECT& changed) {
    RECT part{};
    if (!store.context || !view.shows || !IntersectRect(&part, &changed, &view.source)) return;
    const RECT& from = view.source;
    const int fromWidth = from.right - from.left, fromHeight = from.bottom - from.top;
    if (fromWidth == view.width && fromHeight == view.height) {
        BitBlt(context, part.left - from.left, part.top - from.top, part.right - part.left, part.bottom - part.top,
               store.context, part.left, part.top, SRCCOPY);
        return;
    }
    // Pixels picked, not averaged: averaging (HALFTONE) took four times as
    // long under Wine, about 13 ms against 3 ms for a 1920 x 1080 frame onto a
    // 1280 x 720 monitor, too much for every frame of a screen saver.
    SetStretchBltMode(context, COLORONCOLOR);
    StretchBlt(context, 0, 0, view.width, view.height, store.context, from.left, from.top, fromWidth, fromHeight,
               SRCCOPY);
}

}  // namespace lumivortex::platform::win32

namespace lumivortex::platform {

void presentPixels(const std::uint32_t* pixels, int stride, int bufferHeight, int x, int y, int width,
                   int height, RowPreparation* preparation) {
    const PresentRequest request{pixels, stride, bufferHeight, x, y, width, height, preparation};
    if (!win32::onWindowThread()) {
        win32::CrossThreadCall call{win32::CrossThreadCall::Kind::Present};
        call.present = &request;
        while (win32::callOnWindowThread(call) == win32::presentRefused) win32::waitToBeSeenAgain();
        // The window went while the frame was drawn into its store.
        win32::releaseOrphan(pixels);
        return;
    }
    // The window thread cannot wait for itself: a frame nobody sees is dropped.
    if (win32::hostWindow.load()) win32::present(request, false);
}

void setPresentRunner(PartRunner runner) { presentParts::runner.store(runner); }

std::uint32_t* lendFrameImage(int width, int height) {
    if (win32::onWindowThread()) return win32::hostWindow.load() ? win32::lendBackingStore(width, height) : nullptr;
    win32::CrossThreadCall call{win32::CrossThreadCall::Kind::LendImage};
    call.width = width;
    call.height = height;
    return reinterpret_cast<std::uint32_t*>(win32::callOnWindowThread(call));
}

// While the store is lent this may show a frame that is partly drawn, as a
// paint during a copy could before.
void repaintWindow() {
    using namespace win32;
    if (!paintContext) {
        if (HWND window = hostWindow.load()) InvalidateRect(window, nullptr, FALSE);
        return;
    }
    if (HWND window = hostWindow.load()) drawViewsOf(window, paintContext);
}

void fillBlack(int left, int top, int right, int bottom) {
    if (!win32::paintContext) return;
    const RECT rect{left, top, right, bottom};
    FillRect(win32::paintContext, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void drawIcon(const std::string& iconResource, int x, int y) {
    if (!win32::paintContext) return;
    HICON icon = LoadIconW(win32::programInstance(), win32::widen(iconResource).c_str());
    if (icon) DrawIcon(win32::paintContext, x, y, icon);
}

}  // namespace lumivortex::platform
