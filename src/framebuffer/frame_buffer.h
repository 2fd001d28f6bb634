// The one 32-bit frame buffer everything is drawn into, its viewport and
// its presentation. Memory row 0 is the bottom row of the picture (bottom-up
// buffer); drawing code never relies on that and addresses viewport pixel
// (x, y) as framePixels[rowOffsets[y] + x], viewport row 0 at the top.
//
// Worker thread: size -> margins -> row table -> buffer; per frame
// prepareFrame (when needsClear) ... drawing ... presentFrame, which hands the
// viewport to the window synchronously (presentFrameDrawing: the drawing
// happens part by part inside the present). The window thread only repaints
// the last presented frame (presentRect while painting).
//
// frameWidth, frameHeight, fullScreen, backgroundColour and clearColour are
// host settings (host/host_config.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host_config.h"

namespace lumivortex::platform {
struct RowPreparation;
}

namespace lumivortex {

inline constexpr int fullScreenSize = 9999999;   // setFrameSize width: the screen's size
inline constexpr int rowTableCapacity = 4320;    // 8K screens; taller frames are limited to it
inline constexpr int minimumFrameSize = 16;      // the viewport keeps at least 16 x 16 pixels

extern std::uint32_t* framePixels;               // null while no buffer exists
extern int rowOffsets[rowTableCapacity];         // pixel index of viewport pixel (0, y)
extern int rowsTopDown;                          // 1: viewport row 0 is the top of the picture
extern int memoryTopDown;                        // 1: framePixels is a top-down image (lent by
                                                 // the window), 0: the bottom-up frame buffer
extern int viewportLeft, viewportTop;            // margins, mirrored right and bottom
extern int viewportWidth, viewportHeight;
extern int viewportMaxX, viewportMaxY;           // clipping limits: width - 1, height - 1
extern int hasMargins;                           // viewportLeft | viewportTop
extern int viewportChanged;                      // set by setViewportMargins, cleared by prepareFrame
extern double zoom;                              // scale of projectionScale
extern double projectionScale;                   // viewportHeight * zoom / 600

// Fills count pixels with a colour: byte-wise when blue = green = red (the
// alpha byte then takes that value too), else four pixels a store.
void fillPixels(std::uint32_t* pixels, std::size_t count, std::uint32_t colour);

// Width fullScreenSize: the screen's size and fullScreen = 1 (height
// ignored); else the given size and fullScreen = 0. Either is limited to
// 16 .. 32768 columns and 16 .. rowTableCapacity rows. Then margins 0.
void setFrameSize(int width, int height);
// top -1: same as left. Clamped so at least 16 columns and rows remain.
void setViewportMargins(int left, int top);
void buildRowTable(int topDown);

// Calls job(y) for viewport rows first..last in the order their memory rows
// ascend: bottom row first while rows run top-down through a bottom-up
// buffer. The hardware prefetcher follows that walk; a walk down the picture
// jumps back a row at every row and fills about half as fast. Only for row
// work whose result does not depend on the order.
template <class RowJob>
void forRowsInMemoryOrder(int first, int last, RowJob job) {
    if (rowsTopDown != memoryTopDown) {
        for (int y = last; y >= first; --y) job(y);
    } else {
        for (int y = first; y <= last; ++y) job(y);
    }
}

void createFrameBuffer();
void releaseFrameBuffer();
void recreateFrameBuffer();

// Fills with backgroundColour: the whole buffer for left 0, else the rows
// top .. frameHeight - top - 1, columns left .. frameWidth - left - 1.
void clearFrame(int left, int top);
// 1 when the viewport must be cleared this frame (no fade, or it changed).
int needsClear();
// First step of a frame: after a viewport change the whole buffer is filled
// with clearColour and shown at once; then the viewport is cleared.
void prepareFrame();
// prepareFrame in parts, for a frame cleared band by band: the viewport
// change (buffer filled with clearColour and shown), the part of the clear
// outside the viewport rows (with no side margin the whole buffer is
// cleared, top and bottom margins included), and viewport rows first..last.
void showViewportChange();
void clearMarginRows();
void clearViewportRows(int first, int last);
// Copies the viewport to the window; returns 1.
int presentFrame();
// Worker, around a frame that sets every pixel of the buffer: the frame is
// drawn straight into an image the window shows (when the window system
// lends one), so that presenting it copies nothing; endFrameImage, once it
// is presented, turns framePixels back to the frame buffer's own block,
// which everything else (half resolution, trails) keeps using.
void beginFrameImage();
void endFrameImage();
// presentFrame for a viewport drawn while it is presented: the preparation's
// parts (picture rows) are drawn and copied one by one; preparation.drawn
// tells whether that happened (see platform::presentPixels).
void presentFrameDrawing(platform::RowPreparation& preparation);
// Copies (x, y)-(frameWidth - x, frameHeight - y) to the window; y -1 = x.
// On the window thread (painting) it repaints the last presented frame.
void presentRect(int x, int y);

}  // namespace lumivortex
