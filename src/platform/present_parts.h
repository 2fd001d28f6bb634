// Presents copied in parts, shared by the backends: a backend hands its row
// copy, the rows to copy and the present's row preparation to
// copyRowsInParts. Without a preparation it copies in one pass, or, when the
// host gave a part runner (setPresentRunner), in parts of presentPartRows
// rows on the runner's threads. With one, the parts are the preparation's:
// each is drawn and then copied by the same thread, on the runner when there
// is one. Part jobs are plain function pointers, so the copy and its rows
// wait in the statics below while the runner runs: one present at a time,
// which holds because every backend copies on the window thread only.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace lumivortex::platform {

// The arguments of presentPixels, as a backend hands them from the
// presenting thread to the one that copies.
struct PresentRequest {
    const std::uint32_t* pixels;
    int stride, bufferHeight;
    int x, y, width, height;
    RowPreparation* preparation;
};

// The frame is bottom-up: picture row `row` (counted from the top) is
// memory row bufferHeight - 1 - row; its pixel at column `left`.
inline const std::uint32_t* pictureRow(const PresentRequest& request, int row, int left = 0) {
    return request.pixels + static_cast<std::ptrdiff_t>(request.bufferHeight - 1 - row) * request.stride + left;
}

// Rows per part: a part of a 3840-pixel frame is 1 MB, far more than handing
// it out costs, and a 1080-row frame still makes 17 parts to share out.
inline constexpr int presentPartRows = 64;

// Copies the rows first..end - 1 of the present in progress.
using RowCopy = void (*)(int first, int end);

// The copy of a frame drawn straight into the window's own image (a lent
// one): there is nothing to copy, only the preparation's parts to draw.
inline void copyNoRows(int, int) {}

namespace presentParts {

inline std::atomic<PartRunner> runner{nullptr};
// The present in progress; written by the window thread before the runner
// starts, read by the parts.
inline RowCopy copy = nullptr;
inline int top = 0, bottom = 0;
inline const RowPreparation* preparation = nullptr;

inline void copyPart(int part) {
    const int first = top + part * presentPartRows;
    copy(first, std::min(first + presentPartRows, bottom));
}

// Draws the preparation's part, then copies those of its rows that lie in
// top..bottom - 1.
inline void drawAndCopyPart(int part) {
    preparation->drawPart(part);
    const int first = preparation->top + part * preparation->partRows;
    const int from = std::max(first, top);
    const int to = std::min(first + preparation->partRows, bottom);
    if (from < to) copy(from, to);
}

}  // namespace presentParts

// Calls copyRow(row) for picture rows first..end - 1 from the bottom up, so
// that the bottom-up frame is read in ascending memory order: the hardware
// prefetcher follows that, and a walk down the picture copies about a fifth
// slower.
template <class CopyRow>
inline void forRowsBottomUp(int first, int end, CopyRow copyRow) {
    for (int row = end - 1; row >= first; --row) copyRow(row);
}

// Window thread, once the present is in the statics: draws and copies the
// preparation's parts, copies the rows they do not cover, then marks the
// preparation drawn.
inline void drawAndCopyParts(RowPreparation& preparation) {
    const PartRunner runner = presentParts::runner.load();
    if (runner != nullptr && preparation.partCount > 1) {
        runner(preparation.partCount, presentParts::drawAndCopyPart);
    } else {
        for (int part = 0; part < preparation.partCount; ++part) presentParts::drawAndCopyPart(part);
    }
    // Rows of the rectangle that no part covers are copied as they are.
    const int top = presentParts::top, bottom = presentParts::bottom;
    const int partsEnd = preparation.top + preparation.partCount * preparation.partRows;
    if (top < preparation.top) presentParts::copy(top, std::min(bottom, preparation.top));
    if (bottom > partsEnd) presentParts::copy(std::max(top, partsEnd), bottom);
    preparation.drawn = true;
}

// Window thread: copies the rows top..bottom - 1 with copyRows; with a
// preparation, each of its parts is drawn right before its rows are copied.
inline void copyRowsInParts(int top, int bottom, RowCopy copyRows, RowPreparation* preparation) {
    presentParts::copy = copyRows;
    presentParts::top = top;
    presentParts::bottom = bottom;
    presentParts::preparation = preparation;
    if (preparation != nullptr) {
        drawAndCopyParts(*preparation);
        return;
    }
    const PartRunner runner = presentParts::runner.load();
    const int partCount = (bottom - top + presentPartRows - 1) / presentPartRows;
    if (runner == nullptr || partCount <= 1) {
        copyRows(top, bottom);
        return;
    }
    runner(partCount, presentParts::copyPart);
}

}  // namespace lumivortex::platform
