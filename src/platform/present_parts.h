// Presents copied in parts, shared by the backends: a backend hands its row
// copy and the rows to copy to copyRowsInParts, which runs it in one pass,
// or, when the host gave a part runner (setPresentRunner), in parts of
// presentPartRows rows on the runner's threads. Part jobs are plain
// function pointers, so the copy and its rows wait in the statics below
// while the runner runs: one present at a time, which holds because every
// backend copies on the window thread only.
#pragma once

#include <algorithm>
#include <atomic>

#include "platform/platform.h"

namespace lumivortex::platform {

// Rows per part: a part of a 3840-pixel frame is 1 MB, far more than handing
// it out costs, and a 1080-row frame still makes 17 parts to share out.
inline constexpr int presentPartRows = 64;

// Copies the rows first..end - 1 of the present in progress.
using RowCopy = void (*)(int first, int end);

namespace presentParts {

inline std::atomic<PartRunner> runner{nullptr};
// The present in progress; written by the window thread before the runner
// starts, read by the parts.
inline RowCopy copy = nullptr;
inline int top = 0, bottom = 0;

inline void copyPart(int part) {
    const int first = top + part * presentPartRows;
    copy(first, std::min(first + presentPartRows, bottom));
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

// Window thread: copies the rows top..bottom - 1 with copyRows.
inline void copyRowsInParts(int top, int bottom, RowCopy copyRows) {
    const PartRunner runner = presentParts::runner.load();
    const int partCount = (bottom - top + presentPartRows - 1) / presentPartRows;
    if (runner == nullptr || partCount <= 1) {
        copyRows(top, bottom);
        return;
    }
    presentParts::copy = copyRows;
    presentParts::top = top;
    presentParts::bottom = bottom;
    runner(partCount, presentParts::copyPart);
}

}  // namespace lumivortex::platform
