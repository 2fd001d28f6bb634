/*
 * Tests the draw list, which collects every particle of the systems into DrawEntry records and
 * orders them for drawing. buildDrawList copies each particle's data into the entry array, system
 * by system in particle order. Positions go through the view transform only for systems that have
 * a frame. entryHook runs once per entry, and drawOrder is filled with pairs of entry and key,
 * where the key is z times 10000, clamped to the int32 range. With a nonzero argument the pairs
 * are sorted largest key first; selectDrawEntry(k) then points currentEntry at the k-th entry in
 * that order. The arrays live across builds until releaseDrawList.
 */
#include "particles/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "math/frame.h"
#include "math/frame_support.h"
#include "particles/particle_fixture.h"
#include "particles/particle_system.h"

namespace lumivortex {
namespace {

class DrawListTest : public testing::ParticleTest {
protected:
    // Clears the frames and any hook left by an earlier test, so that neither touches this test's
    // build.
    void SetUp() override {
        ParticleTest::SetUp();
        testing::resetFrames();
        entryHook = nullptr;
    }
    void TearDown() override {
        // Frees the arrays so each test starts with no list; the reuse test relies on that when it
        // compares pointers between two builds of its own.
        releaseDrawList();
        entryHook = nullptr;
        testing::resetFrames();
        ParticleTest::TearDown();
    }

    // Places particle i of the current system at depth z.
    static void placeAt(int i, double z) { particle(i).position = Vec3{static_cast<double>(i), 0.0, z}; }

    // Keys must not increase; equal neighbours are allowed.
    static void expectDescendingKeys() {
        for (int k = 1; k < drawCount; ++k) EXPECT_GE(drawOrder[k - 1].key, drawOrder[k].key) << k;
    }

    // Every entry appears exactly once in the order table.
    static void expectPermutation() {
        // Sorting the entry numbers and comparing them with 0..drawCount-1 shows that none is
        // missing or repeated.
        std::vector<int> entries;
        for (int k = 0; k < drawCount; ++k) entries.push_back(drawOrder[k].entry);
        std::sort(entries.begin(), entries.end());
        for (int k = 0; k < drawCount; ++k) ASSERT_EQ(entries[k], k);
    }
};

TEST_F(DrawListTest, EntriesFollowSystemOrderAndCopyTheParticles) {
    makeSystem(0, 40);
    particle(39).sprite = 3;
    particle(39).size = 2.5;
    particle(39).colour = 0x80FF0000u;
    particle(39).lifeLeft = 7;
    particle(39).lifetime = 9;
    makeSystem(1, 7000);
    buildDrawList(1);

    // 40 + 7000 entries, with all of system 0 before system 1.
    ASSERT_EQ(drawCount, 7040);
    EXPECT_EQ(currentSystemIndex, 0);  // the first system is current again
    for (int k = 0; k < drawCount; ++k) {
        const DrawEntry& e = drawList[k];
        ASSERT_EQ(e.system, k < 40 ? 0 : 1);
        ASSERT_EQ(e.particle, k < 40 ? k : k - 40);
    }
    const DrawEntry& e = drawList[39];
    EXPECT_EQ(e.sprite, 3);
    EXPECT_EQ(e.size, 2.5);
    EXPECT_EQ(e.colour, 0x80FF0000u);
    EXPECT_EQ(e.lifeLeft, 7);
    EXPECT_EQ(e.lifetime, 9);
    selectSystem(1);
    // Entry 163 is system 1's particle 123. That system has no frame, so its z is copied
    // unchanged.
    EXPECT_EQ(drawList[40 + 123].position.z, particle(123).position.z);

    expectDescendingKeys();
    expectPermutation();
    selectDrawEntry(0);
    EXPECT_EQ(currentEntry, &drawList[drawOrder[0].entry]);
    // The key is the depth scaled by 10000 and cut to an integer.
    EXPECT_EQ(drawOrder[0].key, static_cast<std::int32_t>(currentEntry->position.z * 10000));
}

TEST_F(DrawListTest, ArrayIsReallocatedOnlyWhenTheTotalChanges) {
    makeSystem(0, 40);
    makeSystem(1, 7000);
    buildDrawList(1);
    const DrawEntry* list = drawList;
    const DrawOrderPair* order = drawOrder;
    // Same total, so both arrays must come back at the same addresses.
    buildDrawList(1);
    EXPECT_EQ(drawList, list);
    EXPECT_EQ(drawOrder, order);

    selectSystem(0);
    // Growing system 0 to 41 particles makes the total 7041. The new particle is entry 40, because
    // system 0 still comes first.
    initParticles(41, 0, 0, 0);
    // 1e6 × 10000 is beyond int32 and clamps to the largest key.
    placeAt(40, 1e6);
    buildDrawList(1);
    ASSERT_EQ(drawCount, 7041);
    EXPECT_EQ(drawList[40].particle, 40);
    EXPECT_EQ(drawOrder[0].entry, 40);  // the farthest particle is drawn first
}

// The quicksort step by step: Hoare partitioning around the middle key,
// descending, then both halves. Equal keys end in the order its swaps leave
// them, and the picture depends on that order, so the sort must match it
// swap for swap.
void referenceSort(std::vector<DrawOrderPair>& pairs, int lo, int hi) {
    // The pivot value is read once from the middle, so later swaps do not move it. The i < hi and
    // j > lo guards keep both scans inside the range.
    const std::int32_t pivot = pairs[(lo + hi) / 2].key;
    int i = lo, j = hi;
    while (i <= j) {
        while (pairs[i].key > pivot && i < hi) ++i;
        while (pivot > pairs[j].key && j > lo) --j;
        if (i <= j) std::swap(pairs[i++], pairs[j--]);
    }
    // Recurse on [lo, j] and [i, hi]. Any elements between j and i equal the pivot and are already
    // in place.
    if (lo < j) referenceSort(pairs, lo, j);
    if (i < hi) referenceSort(pairs, i, hi);
}

TEST_F(DrawListTest, SortsKeysLargestFirst) {
    makeSystem(0, 4);
    // Gives the order table room for the four particles, so the test can write its own pairs.
    prepareDrawList();
    const std::int32_t keys[] = {5, 9, 9, -3};
    for (int k = 0; k < 4; ++k) drawOrder[k] = DrawOrderPair{k, keys[k]};
    sortDrawOrder(0, 3);
    const std::int32_t sorted[] = {9, 9, 5, -3};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(drawOrder[k].key, sorted[k]);
    EXPECT_EQ(drawOrder[2].entry, 0);
    EXPECT_EQ(drawOrder[3].entry, 3);
    // Tracing referenceSort on {5, 9, 9, -3}: the pivot is 9, and the first swap exchanges slots 0
    // and 2. That gives keys {9, 9, 5, -3} with entries {2, 1, 0, 3}. So entry 0 ends third, and
    // only the tie's order is left open here.
    EXPECT_EQ(drawOrder[0].entry + drawOrder[1].entry, 3);  // entries 1 and 2, either way
}

TEST_F(DrawListTest, SortHandlesManyEqualAndOrderedKeys) {
    makeSystem(0, 5000);
    struct Case {
        const char* name;
        std::int32_t (*key)(int k);
    };
    const Case cases[] = {
        {"all equal", [](int) { return 7; }},
        {"ascending", [](int k) { return k; }},
        {"descending", [](int k) { return -k; }},
        {"few values", [](int k) { return (k * 7919) % 5 - 2; }},
        {"scattered", [](int k) { return static_cast<std::int32_t>((k * 2654435761u) >> 3) - (1 << 28); }},
        {"extremes among all values",
         [](int k) {
             // Every seventh key is the minimum and the next one the maximum, so both extremes
             // repeat among the hashed keys.
             if (k % 7 == 0) return std::numeric_limits<std::int32_t>::min();
             if (k % 7 == 1) return std::numeric_limits<std::int32_t>::max();
             return static_cast<std::int32_t>(k * 2654435761u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepareDrawList();
        std::vector<std::int32_t> expected;
        for (int k = 0; k < drawCount; ++k) {
            drawOrder[k] = DrawOrderPair{k, c.key(k)};
            expected.push_back(c.key(k));
        }
        // A copy is taken before sorting in place, so the reference sees the same input.
        std::vector<DrawOrderPair> plain(drawOrder, drawOrder + drawCount);
        referenceSort(plain, 0, drawCount - 1);
        sortDrawOrder(0, drawCount - 1);
        // Sorting through reverse iterators leaves expected in descending order.
        std::sort(expected.rbegin(), expected.rend());
        for (int k = 0; k < drawCount; ++k) ASSERT_EQ(drawOrder[k].key, expected[k]) << k;
        // Each key must still travel with its own entry; then the tie order must match the
        // reference.
        for (int k = 0; k < drawCount; ++k) ASSERT_EQ(drawOrder[k].key, c.key(drawOrder[k].entry)) << k;
        for (int k = 0; k < drawCount; ++k) ASSERT_EQ(drawOrder[k].entry, plain[k].entry) << k;
        expectPermutation();
    }
}

TEST_F(DrawListTest, SortMatchesThePlainQuicksortSwapForSwap) {
    constexpr int size = 9000;
    makeSystem(0, size);
    prepareDrawList();
    std::uint32_t seed = 12345;
    // A fixed seed keeps the keys the same on every run.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    struct Case {
        int lo, hi;
        // A spread of 1 makes every key equal.
        std::uint32_t spread;  // keys drawn from 0..spread-1: small spreads give many ties, large ones a few
    };
    const Case cases[] = {{0, size - 1, 7},    {0, size - 1, 300},  {0, size - 1, 20000}, {0, size - 1, 1u << 30},
                          {100, 8000, 1000},   {0, 63, 3},          {0, 64, 3},           {10, 200, 50},
                          {0, 1500, 2},        {0, size - 1, 1},    {0, size - 1, 10000000}, {100, 8000, 1u << 24},
                          {1, 2, 2},           {0, size - 1, 4000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lo << ".." << c.hi << " spread " << c.spread);
        for (int round = 0; round < 3; ++round) {
            std::vector<DrawOrderPair> expected(size);
            for (int k = 0; k < size; ++k) {
                // Shifting by one keeps the value below 2^31, so the key minus five fits an int32.
                const std::uint32_t draw = next() >> 1;
                drawOrder[k] = DrawOrderPair{k, static_cast<std::int32_t>(draw % c.spread) - 5};
                expected[k] = drawOrder[k];
            }
            referenceSort(expected, c.lo, c.hi);
            sortDrawOrder(c.lo, c.hi);
            // The whole table is compared, so entries outside lo..hi must also stay where they
            // were.
            for (int k = 0; k < size; ++k) ASSERT_EQ(drawOrder[k].entry, expected[k].entry) << k;
        }
    }
}

TEST_F(DrawListTest, WithoutSortTheOrderIsBuildOrderAndKeysAreNotWritten) {
    makeSystem(0, 10);
    // The first build sizes the arrays; the second, unsorted build must rewrite only the entry
    // numbers.
    buildDrawList(1);
    for (int k = 0; k < drawCount; ++k) drawOrder[k] = DrawOrderPair{-1, 4242};
    buildDrawList(0);
    for (int k = 0; k < drawCount; ++k) {
        EXPECT_EQ(drawOrder[k].entry, k);
        EXPECT_EQ(drawOrder[k].key, 4242);
    }
}

TEST_F(DrawListTest, DepthsBeyondTheKeyRangeClamp) {
    makeSystem(0, 4);
    placeAt(0, 1e12);
    placeAt(1, -1e12);
    placeAt(2, 1.5);
    placeAt(3, -0.00019);
    buildDrawList(1);
    // The keys work out as follows: 1.5 gives 15000, and -0.00019 × 10000 = -1.9 truncates toward
    // zero to -1. The two huge depths clamp to the ends of the int32 range.
    const std::int32_t sorted[] = {std::numeric_limits<std::int32_t>::max(), 15000, -1,
                                   std::numeric_limits<std::int32_t>::min()};
    const int entries[] = {0, 2, 3, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(drawOrder[k].key, sorted[k]);
        EXPECT_EQ(drawOrder[k].entry, entries[k]);
    }
}

TEST_F(DrawListTest, OnlySystemsWithAFrameGoThroughTheViewTransform) {
    setCameraFrame(2);
    setPosition(0, 0, 100);
    selectFrame(3);
    setPosition(5, 0, 0);
    updateFrames();
    makeSystem(0, 1);
    placeAt(0, 1.0);
    makeSystem(1, 1);
    currentSystem->frameIndex = 3;
    placeAt(0, 1.0);
    buildDrawList(0);
    // Frame 3's offset (5, 0, 0) and the camera frame's (0, 0, 100) are both added to system 1's
    // particle at (0, 0, 1), and must match exactly.
    testing::expectVecNear(drawList[0].position, {0, 0, 1}, 0);  // no frame: no camera either
    testing::expectVecNear(drawList[1].position, {5, 0, 101}, 0);
}

// A global, because entryHook takes a lambda without captures.
std::vector<int> hookedParticles;

TEST_F(DrawListTest, EntryHookSeesEachEntryAndItsChangesAreSorted) {
    makeSystem(0, 3);
    for (int i = 0; i < 3; ++i) placeAt(i, i);
    hookedParticles.clear();
    entryHook = [] {
        hookedParticles.push_back(currentEntry->particle);
        EXPECT_EQ(currentParticle, &currentSystem->particles[currentEntry->particle]);
        // The hook runs before the keys are made. So raising particle 0 to z = 50 gives key 500000
        // and sends it first.
        if (currentEntry->particle == 0) currentEntry->position.z = 50.0;
    };
    buildDrawList(1);
    EXPECT_EQ(hookedParticles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(drawOrder[0].entry, 0);
    EXPECT_EQ(drawOrder[0].key, 500000);
}

TEST_F(DrawListTest, TotalsBeyondTheOldFixedRoomFit) {
    // A single system holds all 262141 particles.
    constexpr std::uint32_t total = 262141;  // one more pair than the old table held
    makeSystem(0, total);
    buildDrawList(1);
    ASSERT_EQ(drawCount, static_cast<int>(total));
    expectDescendingKeys();
    selectDrawEntry(drawCount - 1);
    EXPECT_EQ(currentEntry, &drawList[drawOrder[drawCount - 1].entry]);
}

TEST_F(DrawListTest, NoParticlesIsFatal) {
    // EXPECT_EXIT runs the build in a child process, which must print the message and exit with
    // code 0.
    EXPECT_EXIT(buildDrawList(1), ::testing::ExitedWithCode(0), "PARTCACH: No Particles");
    selectSystem(4);  // a system without particles
    EXPECT_EXIT(buildDrawList(1), ::testing::ExitedWithCode(0), "PARTCACH: No Particles");
    currentSystem->count = 3;  // counted but never filled
    EXPECT_EXIT(buildDrawList(1), ::testing::ExitedWithCode(0), "PARTCACH: No Particles");
    // The child's exit does not undo the change made in this process, so the count is reset here.
    currentSystem->count = 0;
}

}  // namespace
}  // namespace lumivortex
