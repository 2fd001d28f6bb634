// Lookup tables of the sprite kernels: resampling offsets, ball heights and
// disc coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/sprite_tables.h"

namespace lumivortex {
namespace {

// Each test starts with the offset-scale and sphere tables built, and ends with all three table
// sets released, so coverage tables built by one test never carry into the next.
class TablesTest : public ::testing::Test {
protected:
    // Coverage tables are not built here; each coverage test builds them itself, in full or one
    // size at a time.
    void SetUp() override {
        buildOffsetScaleTable();
        buildSphereTable();
    }
    void TearDown() override {
        releaseOffsetScaleTable();
        releaseSphereTable();
        releaseCoverageTables();
    }
};

TEST_F(TablesTest, OffsetScaleRowsMapScreenOffsetsToImageBytes) {
    struct Case {
        int row;
        int offset;
        std::int32_t bytes;
    };
    // Within a row, offsets 0 to the row number rise to 1020; row 3 steps evenly: 0, 340, 680,
    // 1020.
    const Case cases[] = {
        {0, 0, 0},     {1, 0, 0},     {1, 1, 1020},  {2, 0, 0},      {2, 1, 512},   {2, 2, 1020},
        {3, 0, 0},     {3, 1, 340},   {3, 2, 680},   {3, 3, 1020},   {254, 127, 512}, {254, 254, 1020},
        {255, 255, 1020}, {255, 1, 4},
        // Offsets beyond the row's span stay 0.
        {3, 4, 0},     {254, 255, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(offsetScaleRow(c.row)[c.offset], c.bytes) << "row " << c.row << " offset " << c.offset;
    }
}

TEST_F(TablesTest, SphereTableHoldsBallHeightAndRimSoftness) {
    struct Case {
        int i;
        int j;
        std::int32_t depthOffset;
        std::int32_t edgeDivisor;
    };
    // The centre (0, 0) holds the largest height with divisor 0; moving from (180, 180) to (181,
    // 180) drops the height from 175 to 87 and raises the divisor from 13 to 15.
    const Case cases[] = {
        {0, 0, 2044, 0},   {255, 0, 128, 14}, {0, 255, 128, 14}, {100, 100, 1702, 0},
        {180, 180, 175, 13}, {181, 180, 87, 15}, {200, 159, 0, 0}, {255, 255, 0, 0},
    };
    for (const Case& c : cases) {
        const SphereEntry& e = sphereRow(c.i)[c.j];
        EXPECT_EQ(e.depthOffset, c.depthOffset) << "(" << c.i << ", " << c.j << ")";
        EXPECT_EQ(e.edgeDivisor, c.edgeDivisor) << "(" << c.i << ", " << c.j << ")";
    }
}

TEST_F(TablesTest, RowsAreAlignedForOrCombinedAddressing) {
    // With the base aligned to 1024 or 2048 bytes, its low bits are zero, so OR-ing an in-table
    // offset below that alignment gives the same address as adding it.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(offsetScaleTable) % 1024, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sphereTable) % 2048, 0u);
}

// Coverage of the pixel dy rows and dx columns from the centre of the disc
// of q quarter pixels.
std::uint32_t coverageAt(int q, int dy, int dx) {
    // n rounds q/4 up: q 1 to 4 give n = 1 and q = 5 gives n = 2; table n holds n x n words, row
    // dy then column dx.
    const int n = (q + 3) >> 2;
    // Each word packs the four q that share n, one byte each: q = 1 reads byte 0 and q = 4 reads
    // byte 3; q must be at least 1.
    return (coverageTables[n][dy * n + dx] >> (8 * ((q - 1) & 3))) & 0xFFu;
}

TEST_F(TablesTest, CentreCoverageGrowsWithTheFirstFourQuarterRadii) {
    buildCoverageTables();
    EXPECT_EQ(coverageAt(1, 0, 0), 63u);
    EXPECT_EQ(coverageAt(2, 0, 0), 127u);
    EXPECT_EQ(coverageAt(3, 0, 0), 191u);
    EXPECT_EQ(coverageAt(4, 0, 0), 255u);
}

TEST_F(TablesTest, LargerDiscsAreSolidInsideEmptyOutsideAndSoftAtTheRim) {
    buildCoverageTables();
    // These q read different bytes: 5, 9 and 401 read byte 0, while 40 and 1020 read byte 3; 1020
    // needs the largest table, n = 255.
    for (int q : {5, 9, 40, 401, 1020}) {
        const int n = (q + 3) >> 2;
        // For example, q = 9 gives n = 3 and a radius of 1.7501 pixels.
        const double radius = q / 4.0 - 0.4999;
        for (int dy = 0; dy < n; ++dy) {
            for (int dx = 0; dx < n; ++dx) {
                const std::uint32_t c = coverageAt(q, dy, dx);
                // Pixel square spans [d - 0.5, d + 0.5] on each axis.
                const double nearX = dx == 0 ? 0.0 : dx - 0.5;
                const double nearY = dy == 0 ? 0.0 : dy - 0.5;
                const double farX = dx + 0.5;
                const double farY = dy + 0.5;
                if (farX * farX + farY * farY < radius * radius) {
                    ASSERT_EQ(c, 255u) << "q " << q << " (" << dx << ", " << dy << ")";
                } else if (nearX * nearX + nearY * nearY > radius * radius) {
                    ASSERT_EQ(c, 0u) << "q " << q << " (" << dx << ", " << dy << ")";
                } else {
                    // A partly covered pixel counts 1..15 of 16 samples (or
                    // all / none when its diagonal corners agree).
                    ASSERT_TRUE(c == 0 || c == 255 || (c % 16 == 15)) << c;
                }
            }
        }
    }
}

TEST_F(TablesTest, CoverageTablesAreBuiltOnceAndRebuiltAfterRelease) {
    buildCoverageTables();
    // The sampled word is in the last row (dy = 99) of the n = 100 table.
    std::uint32_t* first = coverageTables[100];
    const std::uint32_t sample = coverageTables[100][99 * 100 + 0];
    buildCoverageTables();
    EXPECT_EQ(coverageTables[100], first);  // a second call allocates nothing
    releaseCoverageTables();
    EXPECT_FALSE(coverageTablesBuilt);
    EXPECT_EQ(coverageTables[100], nullptr);
    buildCoverageTables();
    EXPECT_TRUE(coverageTablesBuilt);
    // Rebuilding after release yields the same contents.
    EXPECT_EQ(coverageTables[100][99 * 100 + 0], sample);
}

TEST_F(TablesTest, CoverageTablesAreBuiltOneSizeAtATimeWhenRequired) {
    buildCoverageTables();
    const std::vector<std::uint32_t> whole(coverageTables[100], coverageTables[100] + 100 * 100);
    releaseCoverageTables();

    // Only tables 0 and 1 are built here; requireCoverageTable fills one size on demand with the
    // same contents as a full build and leaves an existing table in place.
    prepareCoverageTables();
    EXPECT_TRUE(coverageTablesBuilt);
    EXPECT_NE(coverageTables[0], nullptr);
    EXPECT_NE(coverageTables[1], nullptr);
    for (int n = 2; n < coverageTableCount; ++n) ASSERT_EQ(coverageTables[n], nullptr) << n;
    requireCoverageTable(100);
    for (int n = 2; n < coverageTableCount; ++n) EXPECT_EQ(coverageTables[n] != nullptr, n == 100) << n;
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), coverageTables[100]));
    std::uint32_t* first = coverageTables[100];
    requireCoverageTable(100);
    EXPECT_EQ(coverageTables[100], first);
}

}  // namespace
}  // namespace lumivortex
