// Frame buffer state and operations. The buffer is one aligned heap block
// (frameBufferBlock); framePixels normally points at it, but the half
// resolution machinery may point it elsewhere for a while, and a frame that
// redraws every pixel may be drawn into an image the window lends, so
// releasing frees the block, not whatever framePixels shows. While every
// frame goes to lent images the block is only ever filled black (at its
// creation and at a viewport change): such fills hand its pages back to the
// system instead, which reads them as zero until a frame is really drawn
// into the block, so its memory (33 MB at 3840 x 2160) is not taken.
#include "framebuffer/frame_buffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "framebuffer/trails.h"
#include "host/memory.h"
#include "host/worker.h"
#include "platform/platform.h"

namespace lumivortex {

std::uint32_t* framePixels = nullptr;
int rowOffsets[rowTableCapacity];
int rowsTopDown = 1;
int memoryTopDown = 0;
int viewportLeft = 0, viewportTop = 0;
int viewportWidth = 0, viewportHeight = 0;
int viewportMaxX = -1, viewportMaxY = -1;
int hasMargins = 0;
int viewportChanged = 0;
double zoom = 1.0;
double projectionScale = 0.0;

namespace {

// Keeps frameWidth x frameHeight within int pixel indices.
constexpr int maximumFrameWidth = 32768;
constexpr std::size_t frameAlignment = 64;

std::uint32_t* frameBufferBlock = nullptr;

std::size_t framePixelCount() {
    return static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight);
}

// Copies a rectangle of a frame-sized picture to the window, bracketed by
// stop checkpoints so a close request ends the worker at its present.
void presentPicture(const std::uint32_t* pixels, int x, int y, int width, int height,
                    platform::RowPreparation* preparation = nullptr) {
    workerCheckpoint();
    if (pixels != nullptr && width > 0 && height > 0)
        platform::presentPixels(pixels, frameWidth, frameHeight, x, y, width, height, preparation);
    workerCheckpoint();
}

// The same for the frame being drawn.
void presentRegion(int x, int y, int width, int height, platform::RowPreparation* preparation = nullptr) {
    presentPicture(framePixels, x, y, width, height, preparation);
}

// Four pixels a store: at -O2 the compiler leaves the plain fill loop one
// pixel a store, and clearing the frame's rows that way took a fifth of a
// 1920 x 1080 frame's time.
void fillPixelsFourAtATime(std::uint32_t* pixels, std::size_t count, std::uint32_t colour) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), four);
#endif
    std::fill(pixels + i, pixels + count, colour);
}

// Sets `bytes` bytes from `block` to zero; whole pages inside are handed
// back to the system, which maps fresh zero pages when they are next
// written (private anonymous memory, as the heap's is).
void zeroBlock(std::uint32_t* block, std::size_t bytes) {
#if defined(__linux__)
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    if (end > first && madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED) == 0) {
        std::memset(block, 0, first - start);
        std::memset(reinterpret_cast<void*>(end), 0, start + bytes - end);
        return;
    }
#endif
    std::memset(block, 0, bytes);
}

// Fills the whole buffer; a black fill of the block's own pixels gives its
// pages back (see the top of the file): they read as 0, which is opaque
// black, as the top byte is no part of the picture. Only for the rare
// fills: a frame cleared this way every frame would pay for the pages
// again each time.
void fillWholeFrame(std::uint32_t colour) {
    if (framePixels == frameBufferBlock && (colour & 0x00FFFFFFu) == 0) {
        zeroBlock(frameBufferBlock, framePixelCount() * sizeof(std::uint32_t));
        return;
    }
    fillPixels(framePixels, framePixelCount(), colour);
}

// The whole frame in one colour, shown from an image the window lends,
// filled with it: showing the frame buffer itself would read its pages,
// which the system then takes back even where fillWholeFrame gave them
// back. False when no image is lent (or the frame is not the buffer's own).
bool presentColourImage(std::uint32_t colour) {
    if (framePixels != frameBufferBlock || framePixels == nullptr) return false;
    std::uint32_t* image = platform::lendFrameImage(frameWidth, frameHeight);
    if (image == nullptr) return false;
    fillPixels(image, framePixelCount(), colour);
    presentPicture(image, 0, 0, frameWidth, frameHeight);
    return true;
}

}  // namespace

void fillPixels(std::uint32_t* pixels, std::size_t count, std::uint32_t colour) {
    std::uint32_t blue = colour & 0xFFu;
    if (((colour >> 8) & 0xFFu) == blue && ((colour >> 16) & 0xFFu) == blue)
        std::memset(pixels, static_cast<int>(blue), count * sizeof(std::uint32_t));
    else
        fillPixelsFourAtATime(pixels, count, colour);
}

void setFrameSize(int width, int height) {
    if (width == fullScreenSize) {
        width = platform::screenWidth();
        height = platform::screenHeight();
        fullScreen = 1;
    } else {
        fullScreen = 0;
    }
    frameWidth = std::clamp(width, minimumFrameSize, maximumFrameWidth);
    frameHeight = std::clamp(height, minimumFrameSize, rowTableCapacity);
    setViewportMargins(0, -1);
}

void setViewportMargins(int left, int top) {
    if (top == -1) top = left;
    // Negative margins would put the viewport outside the buffer.
    left = std::clamp(left, 0, (frameWidth - minimumFrameSize) / 2);
    top = std::clamp(top, 0, (frameHeight - minimumFrameSize) / 2);
    hasMargins = left | top;
    viewportLeft = left;
    viewportTop = top;
    viewportWidth = frameWidth - 2 * left;
    viewportHeight = frameHeight - 2 * top;
    viewportMaxX = viewportWidth - 1;
    viewportMaxY = viewportHeight - 1;
    viewportChanged = 1;
    buildRowTable(rowsTopDown);
    projectionScale = viewportHeight * zoom * (1.0 / 600.0);
}

void buildRowTable(int topDown) {
    assert(viewportHeight <= rowTableCapacity);
    rowsTopDown = topDown;
    int rows = std::min(viewportHeight, rowTableCapacity);
    // Bottom-up buffer: the picture's top row is the last memory row, so
    // viewport rows that run down the picture run back through memory (and
    // forward through a top-down image).
    const bool backwards = (topDown != 0) != (memoryTopDown != 0);
    int step = backwards ? -frameWidth : frameWidth;
    int start = backwards ? frameWidth * (frameHeight - viewportTop - 1) + viewportLeft
                          : frameWidth * viewportTop + viewportLeft;
    for (int y = 0; y < rows; ++y) rowOffsets[y] = start + y * step;
}

void createFrameBuffer() {
    if (frameBufferBlock != nullptr) releaseFrameBuffer();
    frameBufferBlock = static_cast<std::uint32_t*>(
        alignedAlloc(framePixelCount() * sizeof(std::uint32_t), frameAlignment, fillUndefined));
    framePixels = frameBufferBlock;
    fillWholeFrame(backgroundColour);
}

void releaseFrameBuffer() {
    alignedFree(frameBufferBlock);
    frameBufferBlock = nullptr;
    framePixels = nullptr;
}

void recreateFrameBuffer() {
    releaseFrameBuffer();
    createFrameBuffer();
}

void clearFrame(int left, int top) {
    if (top == -1) top = left;
    if (framePixels == nullptr) return;
    if (left == 0) {
        fillPixels(framePixels, framePixelCount(), backgroundColour);
        return;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    int width = frameWidth - 2 * left;
    for (int row = top; row < frameHeight - top && width > 0; ++row)
        fillPixels(framePixels + static_cast<std::size_t>(row) * frameWidth + left,
                   static_cast<std::size_t>(width), backgroundColour);
}

int needsClear() { return (fadeAmount == 0 || viewportChanged) ? 1 : 0; }

void prepareFrame() {
    showViewportChange();
    clearFrame(viewportLeft, viewportTop);
}

void showViewportChange() {
    if (!viewportChanged) return;
    if (framePixels != nullptr) fillWholeFrame(clearColour);
    if (!presentColourImage(clearColour)) presentRegion(0, 0, frameWidth, frameHeight);
    viewportChanged = 0;
}

void clearMarginRows() {
    if (framePixels == nullptr || viewportLeft != 0 || viewportTop == 0) return;
    const auto width = static_cast<std::size_t>(frameWidth);
    const auto marginPixels = width * static_cast<std::size_t>(viewportTop);
    fillPixels(framePixels, marginPixels, backgroundColour);
    fillPixels(framePixels + width * static_cast<std::size_t>(frameHeight - viewportTop), marginPixels,
               backgroundColour);
}

void clearViewportRows(int first, int last) {
    if (framePixels == nullptr) return;
    forRowsInMemoryOrder(first, last, [](int y) {
        fillPixels(framePixels + rowOffsets[y], static_cast<std::size_t>(viewportWidth), backgroundColour);
    });
}

int presentFrame() {
    presentRegion(viewportLeft, viewportTop, viewportWidth, viewportHeight);
    return 1;
}

// Lent images are top-down, so memoryTopDown is set exactly while
// framePixels points at one; the row table follows it for the frame.
void beginFrameImage() {
    if (framePixels != frameBufferBlock || framePixels == nullptr) return;
    std::uint32_t* image = platform::lendFrameImage(frameWidth, frameHeight);
    if (image == nullptr) return;
    framePixels = image;
    memoryTopDown = 1;
    buildRowTable(rowsTopDown);
}

void endFrameImage() {
    if (!memoryTopDown) return;
    framePixels = frameBufferBlock;
    memoryTopDown = 0;
    buildRowTable(rowsTopDown);
}

void presentFrameDrawing(platform::RowPreparation& preparation) {
    presentRegion(viewportLeft, viewportTop, viewportWidth, viewportHeight, &preparation);
}

void presentRect(int x, int y) {
    if (y == -1) y = x;
    if (onWindowThread())
        platform::repaintWindow();
    else
        presentRegion(x, y, frameWidth - 2 * x, frameHeight - 2 * y);
}

}  // namespace lumivortex
