// Presentation: the window keeps its own copy of the last frame in a
// top-down DIB section of the window's size, from which a Paint is
// repainted. A present copies the rectangle into that copy (frame memory
// row bufferHeight - 1 - r is picture row r: the frame is bottom-up), in
// parts on the host's part runner when it gave one (present_parts.h),
// releases the presenting thread, then shows the rectangle with BitBlt.
// Preview painting draws on the context of the Paint in progress.
#include <algorithm>
#include <cstring>

#include "platform/present_parts.h"
#include "platform/win32/backend_state.h"

namespace lumivortex::platform::win32 {
namespace {

HDC backingContext = nullptr;
HBITMAP backingBitmap = nullptr;
HGDIOBJ previousBitmap = nullptr;
std::uint32_t* backingPixels = nullptr;
int backingWidth = 0, backingHeight = 0;

void showRect(int x, int y, int width, int height) {
    HWND window = hostWindow.load();
    if (!window || !backingContext) return;
    HDC context = GetDC(window);
    BitBlt(context, x, y, width, height, backingContext, x, y, SRCCOPY);
    ReleaseDC(window, context);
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
        const std::uint32_t* source = request.pixels +
                                      static_cast<std::ptrdiff_t>(request.bufferHeight - 1 - row) * request.stride +
                                      current.left;
        std::memcpy(backingPixels + static_cast<std::ptrdiff_t>(row) * backingWidth + current.left, source,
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
    backingContext = CreateCompatibleDC(nullptr);
    backingBitmap = backingContext ? CreateDIBSection(backingContext, &info, DIB_RGB_COLORS, &pixels, nullptr, 0)
                                   : nullptr;
    if (!backingBitmap) {
        releaseBackingStore();
        return;
    }
    previousBitmap = SelectObject(backingContext, backingBitmap);
    backingPixels = static_cast<std::uint32_t*>(pixels);
    backingWidth = width;
    backingHeight = height;
    std::memset(backingPixels, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

void releaseBackingStore() {
    if (backingContext && previousBitmap) SelectObject(backingContext, previousBitmap);
    if (backingBitmap) DeleteObject(backingBitmap);
    if (backingContext) DeleteDC(backingContext);
    backingContext = nullptr;
    backingBitmap = nullptr;
    previousBitmap = nullptr;
    backingPixels = nullptr;
    backingWidth = backingHeight = 0;
}

void present(const PresentRequest& request, bool releaseCaller) {
    const int left = std::max(request.x, 0);
    const int top = std::max(request.y, 0);
    const int right = std::min({request.x + request.width, request.stride, backingWidth});
    const int bottom = std::min({request.y + request.height, request.bufferHeight, backingHeight});
    const bool copied = request.pixels && backingPixels && right > left && bottom > top;
    if (copied) {
        current = {&request, left, right - left};
        copyRowsInParts(top, bottom, copyRows, request.preparation);
    }
    // The caller may reuse its buffer as soon as the copy is done.
    if (releaseCaller) ReplyMessage(0);
    if (copied) showRect(left, top, right - left, bottom - top);
}

}  // namespace lumivortex::platform::win32

namespace lumivortex::platform {

void presentPixels(const std::uint32_t* pixels, int stride, int bufferHeight, int x, int y, int width,
                   int height, RowPreparation* preparation) {
    const PresentRequest request{pixels, stride, bufferHeight, x, y, width, height, preparation};
    if (!win32::onWindowThread()) {
        win32::CrossThreadCall call{win32::CrossThreadCall::Kind::Present};
        call.present = &request;
        win32::callOnWindowThread(call);
        return;
    }
    if (win32::hostWindow.load()) win32::present(request, false);
}

void setPresentRunner(PartRunner runner) { presentParts::runner.store(runner); }

// The window is painted from a backing bitmap of its own: frames are copied.
std::uint32_t* lendFrameImage(int, int) { return nullptr; }

void repaintWindow() {
    using namespace win32;
    if (!paintContext) {
        if (HWND window = hostWindow.load()) InvalidateRect(window, nullptr, FALSE);
        return;
    }
    if (backingContext) BitBlt(paintContext, 0, 0, backingWidth, backingHeight, backingContext, 0, 0, SRCCOPY);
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
