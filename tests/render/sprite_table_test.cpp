// The sprite table: selection defaults, definition (images and kernel
// choice), copying and chains.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framebuffer/depth_buffer.h"
#include "framebuffer/frame_buffer.h"
#include "framebuffer/render_target.h"
#include "render/kernels/depth_ball_kernels.h"
#include "render/kernels/disc_kernels.h"
#include "render/kernels/image_disc_kernels.h"
#include "render/kernels/spot_kernels.h"
#include "render/indexed_quadrants.h"
#include "render/raster_state.h"
#include "render/spot_squares.h"
#include "render/sprite.h"
#include "render/sprite_tables.h"

namespace lumivortex {
namespace {

// Every test starts with all sprite slots empty and the sphere table built. Teardown empties the
// slots again before releasing the sphere and coverage tables, so sprites defined in one test
// never reach the next through the shared slot array.
class SpriteTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        buildSphereTable();
        emptyAllSlots();
    }
    void TearDown() override {
        emptyAllSlots();
        releaseSphereTable();
        releaseCoverageTables();
    }
    // deleteSprite acts on the current slot, so each index is selected by hand before the call.
    // Empty slots are passed over harmlessly, as DeleteEmptiesTheSlot shows.
    static void emptyAllSlots() {
        for (int i = 0; i < spriteSlotCount; ++i) {
            currentSpriteIndex = i;
            deleteSprite();
        }
    }
    // A sprite with some but not all quadrant pointers set fails both this check and hasNoImages,
    // so a half-allocated sprite is caught either way.
    static bool hasImages(const Sprite* s) {
        return s->quadrants[0] && s->quadrants[1] && s->quadrants[2] && s->quadrants[3];
    }
    static bool hasNoImages(const Sprite* s) {
        return !s->quadrants[0] && !s->quadrants[1] && !s->quadrants[2] && !s->quadrants[3];
    }
    // Checks the Spot sprite defined in slot 5 with image `first` (add
    // mode), then slot 5 again once slot 6's sprite with image `second`
    // (multiply mode, `secondColour`) was copied over it.
    template <class Check>
    static void checkDefinedThenCopiedOver(const char* first, const char* second, std::uint32_t secondColour,
                                           Check check) {
        // The first check sees the freshly defined sprite through currentSprite. The second looks
        // at slot 5 by index after slot 6 is copied into it, so it checks images carried over by
        // the copy rather than the first definition.
        selectSprite(5);
        defineSprite(0x30002, 0xFFFFFFFF, first);
        check(currentSprite);
        selectSprite(6);
        defineSprite(0x30004, secondColour, second);
        // Slot 5 already has images, so the copy writes slot 6's pixels into slot 5's own buffers;
        // the derived forms must follow those pixels.
        copySprite(6, 5);
        check(spriteSlots[5]);
    }
};

TEST_F(SpriteTableTest, SelectingAnEmptySlotCreatesTheDefaultSprite) {
    selectSprite(511);
    ASSERT_NE(currentSprite, nullptr);
    EXPECT_EQ(currentSpriteIndex, 511);
    EXPECT_EQ(spriteSlots[511], currentSprite);
    EXPECT_EQ(spriteFamily(currentSprite->kind), SinglePixel);
    EXPECT_EQ(currentSprite->useParticleColour, 1);
    EXPECT_EQ(currentSprite->fadeDivisor, 1.0);
    EXPECT_EQ(currentSprite->sizeScale, 1.0);
    EXPECT_EQ(currentSprite->innerFraction, 0.0);
    EXPECT_EQ(currentSprite->coreFraction, 0.0);
    EXPECT_TRUE(hasNoImages(currentSprite));
    // The default link is the chain end that ChainLinksReachDefaultSpritesForEmptySlots stops at.
    EXPECT_EQ(currentSprite->nextSprite, -9);
    EXPECT_EQ(currentSprite->unclippedKernel, &linkDrawError);
    EXPECT_EQ(currentSprite->clippedKernel, &linkDrawError);

    // Selecting again keeps the record.
    Sprite* first = currentSprite;
    // The changed field must survive reselecting the slot, which shows selectSprite creates a
    // record only for an empty slot.
    first->sizeScale = 3.0;
    selectSprite(0);
    selectSprite(511);
    EXPECT_EQ(currentSprite, first);
    EXPECT_EQ(currentSprite->sizeScale, 3.0);
}

TEST_F(SpriteTableTest, AnUndefinedSpriteEndsInTheLinkError) {
    selectSprite(7);
    // EXPECT_EXIT runs the call in a child process; the kernel must print the message and exit
    // with code 0.
    EXPECT_EXIT(currentSprite->unclippedKernel(rasterState), ::testing::ExitedWithCode(0), "PFX: LinkDraw Error");
    EXPECT_EXIT(currentSprite->clippedKernel(rasterState), ::testing::ExitedWithCode(0), "PFX: LinkDraw Error");
}

// The top half of the kind picks the family and the low half the mode. An unknown family or mode
// gets linkDrawError for both kernels. A single pixel has no clipped kernel. An image name turns a
// disc into an image disc but leaves the spot family's kernel choice alone.
TEST_F(SpriteTableTest, KernelsFollowFamilyAndMode) {
    struct Case {
        std::uint32_t kind;
        const char* name;
        SpriteKernel unclipped;
        SpriteKernel clipped;
    };
    const Case cases[] = {
        {0x10000, "", plotPixel, linkDrawError},
        {0x10001, "", plotPixel, linkDrawError},
        {0x10002, "", linkDrawError, linkDrawError},
        {0x30000, "", drawSpotAdd, drawSpotAddClipped},
        {0x30001, "", drawSpotAlpha, drawSpotAlphaClipped},
        {0x30002, "", drawSpotAdd, drawSpotAddClipped},
        {0x30003, "", drawSpotSubtract, drawSpotSubtractClipped},
        {0x30004, "", drawSpotMultiply, drawSpotMultiplyClipped},
        {0x30002, "compBALL", drawSpotAdd, drawSpotAddClipped},
        {0x30005, "", linkDrawError, linkDrawError},
        {0x50001, "", linkDrawError, linkDrawError},
        {0x00001, "", linkDrawError, linkDrawError},
        {0x40000, "", drawDiscAlpha, drawDiscAlphaClipped},
        {0x40001, "", drawDiscAlpha, drawDiscAlphaClipped},
        {0x40002, "", drawDiscAdd, drawDiscAddClipped},
        {0x40003, "", drawDiscSubtract, drawDiscSubtractClipped},
        {0x40004, "", drawDiscMultiply, drawDiscMultiplyClipped},
        {0x40005, "", linkDrawError, linkDrawError},
        {0x40000, "compSPOT", drawImageDiscAlpha, drawImageDiscAlphaClipped},
        {0x40001, "compBALL", drawImageDiscAlpha, drawImageDiscAlphaClipped},
        {0x40002, "compSPOT", drawImageDiscAdd, drawImageDiscAddClipped},
        {0x40003, "compSPOT", drawImageDiscSubtract, drawImageDiscSubtractClipped},
        {0x40004, "compSPOT", drawImageDiscMultiply, drawImageDiscMultiplyClipped},
        {0x20000, "", drawDepthBall, drawDepthBallClipped},
        {0x20001, "", drawDepthBall, drawDepthBallClipped},
        {0x20002, "", linkDrawError, linkDrawError},
    };
    // Every case redefines slot 3, so this also checks that a redefinition overwrites the previous
    // kernels, including back to linkDrawError.
    for (const Case& c : cases) {
        selectSprite(3);
        defineSprite(c.kind, 0xFFFFFFFF, c.name);
        EXPECT_EQ(currentSprite->kind, c.kind);
        EXPECT_EQ(currentSprite->unclippedKernel, c.unclipped) << std::hex << c.kind << " " << c.name;
        EXPECT_EQ(currentSprite->clippedKernel, c.clipped) << std::hex << c.kind << " " << c.name;
    }
}

TEST_F(SpriteTableTest, OnlyADepthTestedSpriteMakesTheDepthBuffer) {
    // The frame size must be set before the render target exists, because the depth buffer is
    // sized from it: 64 * 48 = 3072 entries.
    setFrameSize(64, 48);
    initRenderTarget();
    const struct {
        std::uint32_t kind;
        const char* name;
    } others[] = {{0x10000, ""}, {0x30002, "compSPOT"}, {0x40002, ""}, {0x40001, "compBALL"}, {0x20002, ""}};
    for (const auto& other : others) {
        selectSprite(2);
        defineSprite(other.kind, 0xFFFFFFFF, other.name);
        EXPECT_EQ(depthBuffer, nullptr) << std::hex << other.kind;
    }
    // Slot 2 is still current, so this redefines the last of the other sprites. Kind 0x20002
    // shares the depth-ball family but has no valid mode, and creates no buffer.
    defineSprite(0x20001, 0xFFFFFFFF, "");
    EXPECT_NE(depthBuffer, nullptr);
    EXPECT_EQ(depthBufferSize, 64u * 48u);
    shutdownRenderTarget();
}

// Every texel a small span samples stands in that span's square, at its
// offset from the centre; the squares follow the images through definition
// and copying.
TEST_F(SpriteTableTest, SmallSpansOfSpotSpritesHaveTheirSampledTexelsInSquares) {
    // For each span r, the square holds (2r+1)^2 texels addressed around centre with a row stride.
    // Each entry must equal the quadrant texel at offsetScale / 4 along each axis. For example,
    // offsetScale(2, 1) = 512 gives texel 128, as the spot kernel test samples. Rows and columns
    // at offset 0 belong to the upper and left quadrants.
    const auto expectSamplesOfImages = [](const Sprite* sprite) {
        for (int r = 0; r <= maxSquareSpan; ++r) {
            const SpotSquare* square = spotSquareFor(sprite, r);
            ASSERT_NE(square, nullptr) << r;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int q = (dy > 0 ? QuadDownLeft : QuadUpLeft) + (dx > 0 ? 1 : 0);
                    ASSERT_EQ(square->centre[dy * square->stride + dx],
                              sprite->quadrants[q][offsetScale(r, std::abs(dy)) / 4 * quadrantSide +
                                                   offsetScale(r, std::abs(dx)) / 4])
                        << "span " << r << " (" << dx << ", " << dy << ")";
                }
        }
        // Spans past maxSquareSpan have no square and must be sampled from the images directly.
        EXPECT_EQ(spotSquareFor(sprite, maxSquareSpan + 1), nullptr);
    };
    checkDefinedThenCopiedOver("compSPOT", "compSPOT", 0xFF808080, expectSamplesOfImages);
}

// The images at a byte per texel give back every texel, for the image
// resources (one texel value per grey level) in the add and the multiply
// mode, and again after other images were copied in.
TEST_F(SpriteTableTest, SpotImagesOfFewValuesAreIndexedTexelForTexel) {
    // Every texel of every quadrant is looked up through its byte index in the value table and
    // must give back the full texel.
    const auto expectIndexedImages = [](const Sprite* sprite) {
        const IndexedQuadrants* indexed = sprite->indexedQuadrants;
        ASSERT_NE(indexed, nullptr);
        for (int q = 0; q < 4; ++q)
            for (int t = 0; t < quadrantSide * quadrantSide; ++t)
                ASSERT_EQ(indexed->values[indexed->texels[q][t]], sprite->quadrants[q][t])
                    << "quadrant " << q << " texel " << t;
    };
    checkDefinedThenCopiedOver("SPOT03", "SPOT04", 0xFF555555, expectIndexedImages);
}

// A sprite the spot kernels do not draw gets neither form of its images,
// even over a slot that had them: a single pixel, discs with and without
// images, a depth ball.
TEST_F(SpriteTableTest, SpritesTheSpotKernelsDoNotDrawHaveNoSpotForms) {
    const struct {
        std::uint32_t kind;
        const char* name;
    } without[] = {{0x10000, ""}, {0x40002, "compSPOT"}, {0x40002, ""}, {0x40002, "SPOT03"}, {0x20001, "compBALL"}};
    // Each pass first defines slot 5 as an add-mode spot with a resource image, which builds
    // squares and an index. The redefinition to the other kind must then drop both.
    for (const auto& w : without) {
        selectSprite(5);
        defineSprite(0x30002, 0xFFFFFFFF, "SPOT03");
        defineSprite(w.kind, 0xFFFFFFFF, w.name);
        EXPECT_EQ(spotSquareFor(currentSprite, 3), nullptr) << std::hex << w.kind << " " << w.name;
        EXPECT_EQ(currentSprite->spotSquares, nullptr) << std::hex << w.kind << " " << w.name;
        EXPECT_EQ(currentSprite->indexedQuadrants, nullptr) << std::hex << w.kind << " " << w.name;
    }
}

// 256 different texels fit the value table, with the last one met in the
// last texel; one more does not.
TEST_F(SpriteTableTest, ImagesOfMoreThan256TexelValuesAreNotIndexed) {
    // The count of distinct values is exact. The filler value, values - 2 values 0xFF000000 + v
    // for v from 1, and the final 0xFFFFFFFF give 256 or 257. Positions v * 97 spread over the
    // quadrants by v % 4 never reach the last texel.
    for (const int values : {256, 257}) {
        std::vector<std::uint32_t> images[4];
        for (auto& image : images) image.assign(quadrantSide * quadrantSide, 0x12345678u);
        for (int v = 1; v < values - 1; ++v) images[v % 4][static_cast<std::size_t>(v) * 97] = 0xFF000000u + v;
        images[3].back() = 0xFFFFFFFFu;  // the last value, met last
        const std::uint32_t* const quadrants[4] = {images[0].data(), images[1].data(), images[2].data(),
                                                   images[3].data()};
        // The index holds a byte for every texel of all four quadrants, so it is kept on the heap.
        auto indexed = std::make_unique<IndexedQuadrants>();
        const bool fits = values <= indexedValueCount;
        ASSERT_EQ(indexQuadrants(quadrants, *indexed), fits) << values << " values";
        // When the values do not fit, only the return value is checked; the contents of the index
        // are not.
        if (!fits) continue;
        for (int q = 0; q < 4; ++q)
            for (int t = 0; t < quadrantSide * quadrantSide; ++t)
                ASSERT_EQ(indexed->values[indexed->texels[q][t]], quadrants[q][t]) << "quadrant " << q << " texel " << t;
    }
}

// The coverage tables are built size by size for the sprites that the
// coverage-disc kernels draw, which a copy that kept those kernels is, even
// in a slot with images.
TEST_F(SpriteTableTest, ACopyOfAnImagelessDiscIsDrawnFromTheCoverageTables) {
    selectSprite(1);
    defineSprite(0x40002, 0xFFFFFFFF, "");
    selectSprite(2);
    defineSprite(0x30002, 0xFFFFFFFF, "compSPOT");
    EXPECT_TRUE(drawsCoverageDisc(spriteSlots[1]));
    EXPECT_FALSE(drawsCoverageDisc(spriteSlots[2]));
    // The copy carries slot 1's imageless-disc kernels into slot 2 but keeps slot 2's images.
    // drawsCoverageDisc must then go by the kernels, not by whether images are present.
    copySprite(1, 2);
    ASSERT_TRUE(hasImages(spriteSlots[2]));
    EXPECT_TRUE(drawsCoverageDisc(spriteSlots[2]));
}

TEST_F(SpriteTableTest, ImagesAreAllocatedOnlyForFamiliesThatDrawThem) {
    selectSprite(1);
    defineSprite(0x10000, 0xFF7FC8FF, "");
    EXPECT_TRUE(hasNoImages(currentSprite));
    EXPECT_EQ(currentSprite->colour, 0xFF7FC8FFu);

    defineSprite(0x40002, 0xFFFFFFFF, "");
    EXPECT_TRUE(hasNoImages(currentSprite));
    EXPECT_TRUE(coverageTablesBuilt);  // the imageless disc needs them

    defineSprite(0x40002, 0xFFFFFFFF, "compSPOT");
    ASSERT_TRUE(hasImages(currentSprite));
    for (std::uint32_t* q : currentSprite->quadrants) {
        // Each quadrant buffer must start on a 1024-byte boundary.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % 1024, 0u);
    }
    // Redefining replaces the images.
    defineSprite(0x10000, 0xFFFFFFFF, "");
    EXPECT_TRUE(hasNoImages(currentSprite));
}

TEST_F(SpriteTableTest, MultiplyQuadrantsStartWhiteExceptForDiscs) {
    // Element (255, 255) lies outside the spot, so it keeps the initial fill.
    const int corner = 255 * quadrantSide + 255;
    selectSprite(2);
    // Without an image name, a multiply spot's quadrants are filled white first. The disc and the
    // add spot below leave the corner at zero, even in the same slot.
    defineSprite(0x30004, 0xFF808080, "");
    for (std::uint32_t* q : currentSprite->quadrants) EXPECT_EQ(q[corner], 0xFFFFFFFFu);
    defineSprite(0x40004, 0xFF808080, "compSPOT");
    for (std::uint32_t* q : currentSprite->quadrants) EXPECT_EQ(q[corner], 0u);
    defineSprite(0x30002, 0xFF808080, "");
    for (std::uint32_t* q : currentSprite->quadrants) EXPECT_EQ(q[corner], 0u);
}

TEST_F(SpriteTableTest, CopyIntoAnEmptySlotCarriesSettingsAndKernelsButNoPixels) {
    selectSprite(2);
    // sizeScale is set before defineSprite and still reaches the copy, so definition leaves it
    // alone.
    currentSprite->sizeScale = 2.5;
    defineSprite(0x30002, 0xFF336699, "");
    currentSprite->fadeDivisor = 0.5;
    currentSprite->nextSprite = 0;
    Sprite* source = currentSprite;

    // The copy makes the destination current, which is why currentSprite is the copy afterwards.
    copySprite(2, 4);
    EXPECT_EQ(currentSpriteIndex, 4);
    Sprite* copy = currentSprite;
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->kind, 0x30002u);
    EXPECT_EQ(copy->colour, 0xFF336699u);
    EXPECT_EQ(copy->sizeScale, 2.5);
    EXPECT_EQ(copy->fadeDivisor, 0.5);
    EXPECT_EQ(copy->nextSprite, 0);
    EXPECT_EQ(copy->unclippedKernel, &drawSpotAdd);
    EXPECT_TRUE(hasNoImages(copy));

    // Redefining the copy gives it images of its own.
    defineSprite(copy->kind, copy->colour, "");
    ASSERT_TRUE(hasImages(copy));
    for (int q = 0; q < 4; ++q) EXPECT_NE(copy->quadrants[q], source->quadrants[q]);
    EXPECT_EQ(copy->quadrants[0][0], source->quadrants[0][0]);

    // An empty source copies as the default sprite.
    copySprite(40, 4);
    ASSERT_NE(spriteSlots[40], nullptr);
    EXPECT_EQ(currentSprite->kind, 0x10000u);
    EXPECT_EQ(currentSprite->unclippedKernel, &linkDrawError);
}

TEST_F(SpriteTableTest, CopyIntoASpriteWithImagesCopiesThePixels) {
    selectSprite(5);
    defineSprite(0x30002, 0xFFFFFFFF, "");
    selectSprite(6);
    defineSprite(0x30002, 0xFF0000FF, "");
    std::uint32_t* own[4];
    for (int q = 0; q < 4; ++q) own[q] = currentSprite->quadrants[q];

    // The destination keeps its own buffer pointers and receives the source's pixels and colour.
    copySprite(5, 6);
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(currentSprite->quadrants[q], own[q]);  // keeps its buffers
        EXPECT_EQ(own[q][0], spriteSlots[5]->quadrants[q][0]);
        EXPECT_EQ(own[q][100 * quadrantSide + 3], spriteSlots[5]->quadrants[q][100 * quadrantSide + 3]);
    }
    EXPECT_EQ(currentSprite->colour, 0xFFFFFFFFu);

    // A source without images leaves the destination's pixels alone.
    selectSprite(7);
    // Slot 7 is a default sprite with no images, so slot 6 keeps its buffers but takes the default
    // kernels.
    copySprite(7, 6);
    EXPECT_EQ(currentSprite->quadrants[0], own[0]);
    EXPECT_EQ(currentSprite->unclippedKernel, &linkDrawError);
}

// The chain runs 1 -> 9 -> 0. Slot 0 is first created by selectSprite during the walk, and its
// default link ends the chain, so exactly three slots are visited. The four-entry array leaves one
// slot of room.
TEST_F(SpriteTableTest, ChainLinksReachDefaultSpritesForEmptySlots) {
    selectSprite(1);
    currentSprite->nextSprite = 9;
    selectSprite(9);
    currentSprite->nextSprite = 0;
    // Walk the chain the way the renderer does.
    int visited[4] = {};
    int count = 0;
    selectSprite(1);
    while (true) {
        visited[count++] = currentSpriteIndex;
        if (currentSprite->nextSprite == endOfSpriteChain) break;
        selectSprite(currentSprite->nextSprite);
    }
    ASSERT_EQ(count, 3);
    EXPECT_EQ(visited[0], 1);
    EXPECT_EQ(visited[1], 9);
    EXPECT_EQ(visited[2], 0);
    EXPECT_EQ(spriteSlots[0]->unclippedKernel, &linkDrawError);  // created with defaults
}

TEST_F(SpriteTableTest, DeleteEmptiesTheSlot) {
    selectSprite(8);
    defineSprite(0x30002, 0xFFFFFFFF, "");
    // deleteSprite clears both the slot and currentSprite.
    deleteSprite();
    EXPECT_EQ(spriteSlots[8], nullptr);
    EXPECT_EQ(currentSprite, nullptr);
    deleteSprite();  // an empty slot is left alone
    EXPECT_EQ(spriteSlots[8], nullptr);
}

}  // namespace
}  // namespace lumivortex
