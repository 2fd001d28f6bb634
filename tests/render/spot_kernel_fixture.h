// Shared set-up of the spot kernel tests: a small frame buffer of known
// pixels, four quadrant images, the offset-scale table and a raster state
// for one sprite, plus the plain reference walk the fast kernels are
// checked against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framebuffer/frame_buffer.h"
#include "kernel_test_support.h"
#include "math/colour.h"
#include "render/kernels/spot_kernels.h"
#include "render/raster_state.h"
#include "render/sprite.h"
#include "render/sprite_tables.h"

namespace lumivortex::testing {

// Picks one of eight kernels by blend mode and by whether the clipped variant is wanted; a mode
// value outside the four enumerators falls through the switch and yields nullptr.
inline SpriteKernel spotKernel(KernelMode mode, bool clipped) {
    switch (mode) {
    case KernelMode::Add: return clipped ? drawSpotAddClipped : drawSpotAdd;
    case KernelMode::Subtract: return clipped ? drawSpotSubtractClipped : drawSpotSubtract;
    case KernelMode::Multiply: return clipped ? drawSpotMultiplyClipped : drawSpotMultiply;
    case KernelMode::Alpha: return clipped ? drawSpotAlphaClipped : drawSpotAlpha;
    }
    return nullptr;
}

// The texel value that ends a quadrant's row: noTint for Multiply and 0 for every other mode, so
// random texels and reference steps must both use this to agree with the kernels.
inline std::uint32_t endMarkerOf(KernelMode mode) { return mode == KernelMode::Multiply ? noTint : 0u; }

// ---------------------------------------------------------------------------
// Reference walk: the kernels' steps one by one, per pixel, with the walk
// state in rasterState exactly as the kernels are described (null source
// rows for finished quadrants, limits tested at every pixel).

inline std::uint32_t referenceTexel(const std::uint32_t* row, std::int32_t byteOffset) {
    // Offsets in the raster state are in bytes, so the texel index is the offset divided by 4; a
    // byte offset that is not a multiple of 4 would be truncated.
    return row[byteOffset / 4];
}

inline void referencePixel(KernelMode mode, std::uint32_t* p, std::uint32_t s) {
    const RasterState& rs = rasterState;
    // For Add, Subtract and Multiply this already holds alpha folded in by referenceSetUp; Alpha
    // mode does not read it here.
    const std::int32_t a = rs.intensity;  // combined brightness after set-up
    switch (mode) {
    case KernelMode::Add:
    case KernelMode::Subtract: {
        // The texel is tinted only when a tint is set, then scaled by intensity only below 255, so
        // full intensity leaves the tinted texel exact.
        std::uint32_t c = rs.tintColour == noTint ? s : modulateColour(s, rs.tintColour);
        if (a != 255) c = scaleChannels(c, a);
        *p = mode == KernelMode::Add ? addColour(*p, c) : subtractColour(*p, c);
        break;
    }
    case KernelMode::Multiply: {
        // Multiply treats the texel's low byte as a level that moves the tint toward noTint; lower
        // intensity then moves the result back toward noTint.
        const std::int32_t level = static_cast<std::int32_t>(s & 0xFF);
        std::uint32_t c = rs.tintColour == noTint ? s : lerpColour(rs.tintColour, noTint, level);
        if (a != 255) c = lerpColour(noTint, c, a);
        *p = modulateColour(*p, c);
        break;
    }
    case KernelMode::Alpha: {
        // The low byte is a coverage weight; below full alpha the pixel is first blended toward
        // the solid colour by alpha, then by the weight, so rounding happens twice as in the
        // kernels.
        const std::int32_t w = static_cast<std::int32_t>(s & 0xFF);
        if (rs.alpha == 255) {
            *p = lerpColour(*p, rs.solidColour, w);
        } else {
            const std::uint32_t t = lerpColour(*p, rs.solidColour, rs.alpha);
            *p = lerpColour(*p, t, w);
        }
        break;
    }
    }
}

// Must run once before any pixel. Alpha mode bakes tint and intensity into solidColour, darkening
// toward opaque black; the other modes fold alpha into intensity with truncation, e.g. alpha 128
// and intensity 200 give 25600 / 255 = 100.
inline void referenceSetUp(KernelMode mode) {
    RasterState& rs = rasterState;
    if (mode == KernelMode::Alpha) {
        rs.solidColour =
            rs.tintColour == noTint ? rs.spriteColour : modulateColour(rs.spriteColour, rs.tintColour);
        if (rs.intensity != 255) rs.solidColour = lerpColour(0xFF000000u, rs.solidColour, rs.intensity);
    } else {
        rs.intensity = rs.alpha * rs.intensity / 255;
    }
}

// Visits one texel of a quadrant: reads it unless the quadrant is finished,
// ends the quadrant at the marker or at its column limit.
inline void referenceQuadrantStep(KernelMode mode, const std::uint32_t*& srcRow, std::uint32_t* dest, int dx,
                                  int direction, int limitBytes) {
    // A null source row marks a quadrant already finished on this row.
    if (srcRow == nullptr) return;
    const std::uint32_t s = referenceTexel(srcRow, rasterState.srcColOffset);
    // Hitting the end marker finishes the quadrant for the rest of the row without drawing that
    // texel.
    if (s == endMarkerOf(mode)) {
        srcRow = nullptr;
        return;
    }
    referencePixel(mode, dest + direction * dx, s);
    // limitBytes is the last column in bytes: with a limit of 12 the texel at dx 3 is still drawn,
    // then the quadrant stops.
    if (4 * dx == limitBytes) srcRow = nullptr;
}

// Walks rows outward from firstRow, drawing the upper and lower halves together, and within each
// row walks columns outward from firstCol through all four quadrants.
inline void referenceSpot(KernelMode mode, bool clipped) {
    RasterState& rs = rasterState;
    referenceSetUp(mode);
    const int r = rs.spanRadius;
    referenceLimits(clipped);
    int dy = rs.firstRow;
    for (;;) {
        // scaleRow maps a distance to a source row index; multiplying by 256 puts rows 256 bytes,
        // or 64 texels, apart.
        rs.srcRowOffset = rs.scaleRow[dy] * 256;
        // Every row starts with all four source rows null, so only quadrants whose half and side
        // are still active draw on it.
        rs.srcRowUL = rs.srcRowUR = rs.srcRowDL = rs.srcRowDR = nullptr;
        const std::int32_t rowTexels = rs.srcRowOffset / 4;
        if (rs.upActive) {
            rs.destRowUp = framePixels + rowOffsets[rs.centreY - dy] + rs.centreX;
            if (rs.leftActive) rs.srcRowUL = rs.quadUL + rowTexels;
            if (rs.rightActive) rs.srcRowUR = rs.quadUR + rowTexels;
            // The row at rowsUp is the last one drawn upward.
            rs.upActive = dy != rs.rowsUp;
        }
        if (rs.downActive) {
            // Row 0 is the centre row, already drawn by the up half, so the down half skips it and
            // is not blended twice.
            if (dy != 0) {
                rs.destRowDown = framePixels + rowOffsets[rs.centreY + dy] + rs.centreX;
                if (rs.leftActive) rs.srcRowDL = rs.quadDL + rowTexels;
                if (rs.rightActive) rs.srcRowDR = rs.quadDR + rowTexels;
            }
            rs.downActive = dy != rs.rowsDown;
        }
        for (int dx = rs.firstCol;; ++dx) {
            rs.srcColOffset = rs.scaleRow[dx];
            referenceQuadrantStep(mode, rs.srcRowUL, rs.destRowUp, dx, -1, rs.colsLeftBytes);
            referenceQuadrantStep(mode, rs.srcRowDL, rs.destRowDown, dx, -1, rs.colsLeftBytes);
            // Column 0 belongs to the left quadrants only; with a right limit of 0 the right
            // quadrants have nothing to draw and finish at once.
            if (dx != 0) {
                referenceQuadrantStep(mode, rs.srcRowUR, rs.destRowUp, dx, +1, rs.colsRightBytes);
                referenceQuadrantStep(mode, rs.srcRowDR, rs.destRowDown, dx, +1, rs.colsRightBytes);
            } else if (rs.colsRightBytes == 0) {
                rs.srcRowUR = rs.srcRowDR = nullptr;
            }
            const bool rowDone = rs.srcRowUL == nullptr && rs.srcRowUR == nullptr && rs.srcRowDL == nullptr &&
                                 rs.srcRowDR == nullptr;
            // Clipped walks end only when every quadrant has finished; unclipped ones also stop at
            // the span radius.
            if (rowDone || (!clipped && dx == r)) break;
        }
        // Both halves done means the spot is complete.
        if (!rs.upActive && !rs.downActive) return;
        ++dy;
    }
}

// ---------------------------------------------------------------------------

class SpotKernelTest : public ::testing::Test {
protected:
    static constexpr int width = 24;
    static constexpr int height = 20;

    void SetUp() override {
        // Order matters: the frame and offset-scale table exist before each test, and RasterState
        // is reset so no field carries over from a previous test.
        useFrame(pixels, width, height, 0u);
        buildOffsetScaleTable();
        rasterState = RasterState{};
    }

    void TearDown() override {
        releaseOffsetScaleTable();
        framePixels = nullptr;
    }

    // Viewport pixel (x, y), top row 0.
    std::uint32_t& pixel(int x, int y) { return framePixels[rowOffsets[y] + x]; }

    // assign keeps the frame's size and only replaces every pixel.
    void fillFrame(std::uint32_t colour) { pixels.assign(pixels.size(), colour); }

    // Each quadrant image is quadrantSide by quadrantSide texels.
    void fillQuadrant(int q, std::uint32_t texel) { std::fill_n(quads[q], quadrantSide * quadrantSide, texel); }

    // Quadrant images are row-major with quadrantSide texels per row.
    std::uint32_t& texel(int q, int row, int col) { return quads[q][row * quadrantSide + col]; }

    // What the spot dispatcher writes before a kernel runs.
    void placeSprite(int centreX, int centreY, int spanRadius) {
        placeSquare(centreX, centreY, spanRadius);
        // The pixel radius is set one larger than the span radius.
        rasterState.pixelRadius = spanRadius + 1;
        placeImage(quads);
        rasterState.spotSquare = nullptr;  // drawn from the quadrants
    }

    // Only stores the raw values; the combination of alpha and intensity happens in the kernel's
    // or referenceSetUp's set-up.
    void setColours(std::uint32_t tint, std::uint32_t spriteColour, int alpha, int intensity) {
        rasterState.tintColour = tint;
        rasterState.spriteColour = spriteColour;
        rasterState.alpha = alpha;
        rasterState.intensity = intensity;
    }

    std::vector<std::uint32_t> pixels;
    QuadrantImages quads;
};

}  // namespace lumivortex::testing
