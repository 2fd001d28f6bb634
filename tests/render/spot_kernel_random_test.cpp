// The fast spot kernels against the plain reference walk on random sprites:
// random frames, texels (end markers at random places, opaque white, stray
// top bytes), tints, opacities, radii and positions across the viewport
// edges, small spans mostly drawn from their squares as the dispatcher
// hands them. Every frame pixel and the state the kernels leave must agree. Then
// every pixel-vector path against the portable one on the same kind of
// sprites, also clipped to a band of rows as the banded renderer draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/indexed_quadrants.h"
#include "render/spot_squares.h"
#include "spot_kernel_fixture.h"

namespace lumivortex::testing {
namespace {

class SpotKernelRandomTest : public SpotKernelTest, public KernelRandom {
protected:
    std::uint32_t randomTexel(KernelMode mode) {
        if (!texelValues.empty()) return texelValues[static_cast<std::size_t>(uniform(0, 255))];
        const int pick = uniform(0, 99);
        if (pick < 8) return endMarkerOf(mode);
        if (pick < 12) return 0xFFFFFFFFu;
        if (pick < 16) return mode == KernelMode::Multiply ? 0u : 0x00FFFFFFu;
        if (pick < 30) return anyColour() & 0xFFu;  // weight-style texel
        return anyColour();
    }

    void resizeFrame(int w, int h) {
        useFrame(pixels, w, h, 0u);
        for (auto& p : pixels) p = anyColour();
    }

    // A random sprite of `mode` placed across the viewport edges; returns
    // whether the clipped kernel draws it.
    bool placeRandomSprite(KernelMode mode, int& r) {
        resizeFrame(uniform(16, 48), uniform(16, 40));
        r = chance(70) ? uniform(0, 12) : uniform(13, 60);
        fillSampledTexels(quads, r, [&] { return randomTexel(mode); });
        // Centres up to r pixels beyond each edge: the square still overlaps.
        placeSprite(uniform(-r, viewportMaxX + r), uniform(-r, viewportMaxY + r), r);
        if (r <= maxSquareSpan && chance(70)) {
            // As the spot dispatcher hands a small span: its square too.
            fillSpotSquare(*squares, {quads[0], quads[1], quads[2], quads[3]}, r);
            rasterState.spotSquare = &squares->spans[r];
        }
        setColours(randomTint(), anyColour(), randomWeight(), randomWeight());
        return !insideViewport() || chance(20);
    }

    // Draws the texels from 256 values, among them both end markers and the
    // images' initial 0, so that the images stay indexable.
    void useFewTexelValues() {
        texelValues = {0u, noTint, 0xFFFFFFFFu};
        while (texelValues.size() < 256) texelValues.push_back(anyColour());
    }

    std::unique_ptr<SpotSquares> squares = std::make_unique<SpotSquares>();
    std::vector<std::uint32_t> texelValues;  // empty: any texel
};

TEST_F(SpotKernelRandomTest, FastKernelsMatchTheReferenceWalk) {
    for (int run = 0; run < 4000; ++run) {
        const KernelMode mode = allModes[run % 4];
        int r = 0;
        const bool clipped = placeRandomSprite(mode, r);

        const RasterState input = rasterState;
        const DrawOutcome expected = drawOutcome(pixels, [&](RasterState&) { referenceSpot(mode, clipped); });
        spotKernel(mode, clipped)(rasterState);

        ASSERT_EQ(pixels, expected.frame) << "run " << run << " mode " << modeName(mode) << " clipped " << clipped
                                          << " centre (" << input.centreX << ", " << input.centreY << ") R " << r
                                          << " frame " << frameWidth << " x " << frameHeight;
        ASSERT_EQ(rasterState.intensity, expected.state.intensity) << "run " << run;
        if (mode == KernelMode::Alpha) {
            ASSERT_EQ(rasterState.solidColour, expected.state.solidColour) << "run " << run;
        }
    }
}

// The walk reading the images at a byte per texel draws what it draws from
// the word images, for every mode, cut at the edges and at band rows.
TEST_F(SpotKernelRandomTest, IndexedImagesDrawWhatTheWordImagesDraw) {
    useFewTexelValues();
    auto indexed = std::make_unique<IndexedQuadrants>();
    for (int run = 0; run < 300; ++run) {
        const KernelMode mode = allModes[run % 4];
        int r = 0;
        const bool clipped = maybeClipToBand(placeRandomSprite(mode, r));
        rasterState.spotSquare = nullptr;  // the walk, not the square
        ASSERT_TRUE(indexQuadrants({quads[0], quads[1], quads[2], quads[3]}, *indexed));
        const RasterState input = rasterState;
        const DrawOutcome expected = drawOutcome(pixels, spotKernel(mode, clipped));
        rasterState.indexedQuadrants = indexed.get();
        spotKernel(mode, clipped)(rasterState);
        ASSERT_EQ(pixels, expected.frame) << "run " << run << " mode " << modeName(mode) << " clipped " << clipped
                                          << " centre (" << input.centreX << ", " << input.centreY << ") R " << r
                                          << " rows " << input.clipTop << ".." << input.clipBottom;
    }
}

class SpotPixelPathTest : public SpotKernelRandomTest, public ::testing::WithParamInterface<PixelPath> {
protected:
    void TearDown() override {
        useFastestSpotPixelPath();
        SpotKernelRandomTest::TearDown();
    }
};

TEST_P(SpotPixelPathTest, DrawsWhatThePortablePathDraws) {
    if (!pixelPathAvailable(GetParam())) GTEST_SKIP() << "this build or processor lacks the path";
    for (int run = 0; run < 4000; ++run) {
        const KernelMode mode = allModes[run % 4];
        int r = 0;
        const bool clipped = maybeClipToBand(placeRandomSprite(mode, r));
        const RasterState input = rasterState;
        useSpotPixelPath(PixelPath::Portable);
        const DrawOutcome expected = drawOutcome(pixels, spotKernel(mode, clipped));
        useSpotPixelPath(GetParam());
        spotKernel(mode, clipped)(rasterState);
        ASSERT_EQ(pixels, expected.frame) << "run " << run << " mode " << modeName(mode) << " clipped " << clipped
                                          << " centre (" << input.centreX << ", " << input.centreY << ") R " << r
                                          << " rows " << input.clipTop << ".." << input.clipBottom;
        ASSERT_EQ(rasterState.intensity, expected.state.intensity) << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SpotPixelPathTest, ::testing::Values(PixelPath::Sse2, PixelPath::Avx2),
                         pixelPathName);

}  // namespace
}  // namespace lumivortex::testing
