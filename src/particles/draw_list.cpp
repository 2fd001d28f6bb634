// Builds the per-frame draw list from the particle systems and sorts its
// order table by depth. The entry array and the order table are sized to the
// total particle count and kept across frames; only the 8-byte pairs of the
// order table move during the sort.
//
// The sort's result is the plain quicksort's, equal keys included, but most
// of it is taken from a radix sort: a copy of the range is radix sorted, and
// the quicksort then partitions only the ranges that hold a key shared with
// another pair; every other range takes its pairs from the sorted copy.
#include "particles/draw_list.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "host/fatal_error.h"
#include "host/memory.h"
#include "math/rounding.h"
#include "math/view_transform.h"
#include "particles/particle_system.h"

namespace lumivortex {

DrawEntry* drawList = nullptr;
int drawCount = 0;
DrawEntry* currentEntry = nullptr;
DrawOrderPair* drawOrder = nullptr;
EntryHook entryHook = nullptr;
int depthSort = 1;

namespace {

// Depth keys are view-space z in units of 1/10000.
constexpr double keyScale = 10000.0;

// Entries requested ahead of the one the renderer selects.
constexpr int entriesAhead = 8;

// The standard walk: every occupied system in ascending index; the first
// system is current afterwards.
template <typename Visit>
void forEachSystem(Visit visit) {
    selectSystem(firstSystemIndex);
    do {
        visit();
    } while (nextSystem() != 0);
}

void fillEntry(DrawEntry* entry, int system, int index, const Particle& p, bool inFrame) {
    if (inFrame) {
        toView(&entry->position, &p.position);
    } else {
        entry->position = p.position;
    }
    entry->system = system;
    entry->particle = index;
    entry->sprite = p.sprite;
    entry->size = p.size;
    entry->colour = p.colour;
    entry->lifeLeft = p.lifeLeft;
    entry->lifetime = p.lifetime;
}

// Room for the partitioning's stop lists: two per order-table pair, sized
// with the order table.
std::vector<std::int32_t> stopLists;
// Room for the radix sort's two copies of the range, and for the count of
// equal neighbours in front of each sorted position.
std::vector<DrawOrderPair> radixPairs;
std::vector<std::int32_t> tiesBefore;

// The range sorted by key, largest first, and where its keys repeat.
struct SortedCopy {
    const DrawOrderPair* pairs;  // pairs[k] belongs at position lo + k
    const std::int32_t* tiesBefore;  // tiesBefore[k]: neighbours m < k with equal keys at m and m + 1
    int lo;
    int count;
};

// Radix digits that ascend as keys descend.
std::uint32_t descendingOrderBits(std::int32_t key) { return ~(static_cast<std::uint32_t>(key) ^ 0x80000000u); }

constexpr int digitBits = 11;
constexpr int digitPasses = 3;  // 33 bits cover the key
constexpr std::uint32_t digitMask = (1u << digitBits) - 1;

// The radix sort's digit counts, then bucket offsets, for every pass; kept
// here rather than made on each frame's sort.
std::array<std::array<int, digitMask + 1>, digitPasses> digitOffsets;

// Stable least-significant-digit radix sort of pairs[0..count), largest key
// first, through the two scratch copies; returns the one holding the result.
// A digit every key shares is skipped.
const DrawOrderPair* radixSortDescending(const DrawOrderPair* pairs, int count, DrawOrderPair* first,
                                         DrawOrderPair* second) {
    auto& offsets = digitOffsets;
    for (auto& counts : offsets) counts.fill(0);
    for (int k = 0; k < count; ++k) {
        const std::uint32_t bits = descendingOrderBits(pairs[k].key);
        for (int pass = 0; pass < digitPasses; ++pass) ++offsets[pass][(bits >> (pass * digitBits)) & digitMask];
    }
    const DrawOrderPair* from = pairs;
    DrawOrderPair* to = first;
    DrawOrderPair* sorted = nullptr;
    for (int pass = 0; pass < digitPasses; ++pass) {
        const int shift = pass * digitBits;
        auto& next = offsets[pass];
        if (next[(descendingOrderBits(pairs[0].key) >> shift) & digitMask] == count) continue;
        int start = 0;
        for (int& bucket : next) start += std::exchange(bucket, start);
        for (int k = 0; k < count; ++k) to[next[(descendingOrderBits(from[k].key) >> shift) & digitMask]++] = from[k];
        sorted = to;
        from = to;
        to = to == first ? second : first;
    }
    if (sorted == nullptr) sorted = std::copy(pairs, pairs + count, first) - count;
    return sorted;
}

// True when positions a..b of the sorted range hold keys no pair outside
// them shares and no two of them share. The quicksort leaves in a range it
// recurses into exactly the pairs that end there, in descending order, so
// such a range ends as the sorted copy has it: its keys are those of the
// sorted copy's positions a..b, each names one pair, and distinct keys have
// one order.
bool holdsOnlyUniqueKeys(const SortedCopy& sorted, int a, int b) {
    const int first = std::max(a - sorted.lo - 1, 0);
    const int last = std::min(b - sorted.lo + 1, sorted.count - 1);
    return sorted.tiesBefore[last] == sorted.tiesBefore[first];
}

// Where Hoare partitioning of pairs[lo..hi] leaves its two scans.
struct Crossing {
    int i;
    int j;
};

// Hoare partitioning of pairs[lo..hi], descending, as the plain scans do it:
//     i = lo, j = hi
//     while i <= j:
//         while key[i] > pivot and i < hi: i += 1
//         while pivot > key[j] and j > lo: j -= 1
//         if i <= j: swap pairs i and j, i += 1, j -= 1
// but without a branch per key. The left scan stops at keys not above the
// pivot, the right scan at keys not below it, and every stop the scans
// reach before they cross is a pair still untouched, so the k-th swap
// exchanges the k-th left stop and the k-th right stop of the original
// range, for as long as the left one lies before the right one. Both stop
// lists are gathered first, the swaps follow, and the scans' last stops
// give i and j; a scan that runs out of untouched stops halts at the pair
// swapped last on the other side (at hi or lo before any swap).
Crossing partitionDescending(DrawOrderPair* pairs, int lo, int hi, std::int32_t pivot, std::int32_t* stops) {
    const int length = hi - lo + 1;
    std::int32_t* leftStops = stops;            // ascending
    std::int32_t* rightStops = stops + length;  // descending
    int leftCount = 0, rightCount = 0;
    for (int k = 0; k < length; ++k) {
        leftStops[leftCount] = lo + k;
        leftCount += pairs[lo + k].key <= pivot ? 1 : 0;
        rightStops[rightCount] = hi - k;
        rightCount += pairs[hi - k].key >= pivot ? 1 : 0;
    }
    const int pairsOfStops = std::min(leftCount, rightCount);
    int swaps = 0;
    while (swaps < pairsOfStops && leftStops[swaps] < rightStops[swaps]) {
        std::swap(pairs[leftStops[swaps]], pairs[rightStops[swaps]]);
        ++swaps;
    }
    const int leftLimit = swaps > 0 ? rightStops[swaps - 1] : hi;
    const int rightLimit = swaps > 0 ? leftStops[swaps - 1] : lo;
    const int i = swaps < leftCount ? std::min(leftStops[swaps], leftLimit) : leftLimit;
    const int j = swaps < rightCount ? std::max(rightStops[swaps], rightLimit) : rightLimit;
    // The scans can only meet on a key equal to the pivot, which swaps with
    // itself and steps both past it.
    if (i == j) return {i + 1, j - 1};
    return {i, j};
}

}  // namespace

void prepareDrawList() {
    if (firstSystemIndex >= systemSlotCount) fatalError("PARTCACH: No Particles");
    std::uint64_t total = 0;
    forEachSystem([&] {
        // A system that claims particles without an array would be read out
        // of nothing below.
        if (currentSystem->count != 0 && currentSystem->particles == nullptr) {
            fatalError("PARTCACH: No Particles");
        }
        total += currentSystem->count;
    });
    if (total == 0) fatalError("PARTCACH: No Particles");
    if (total > static_cast<std::uint64_t>(std::numeric_limits<int>::max() / sizeof(DrawEntry))) {
        fatalError("PARTCACH: Too many Particles");
    }
    if (static_cast<int>(total) == drawCount) return;
    releaseDrawList();
    drawCount = static_cast<int>(total);
    // The order table grows with the entries, so no total overflows it.
    drawList = static_cast<DrawEntry*>(alignedAlloc16(sizeof(DrawEntry) * total, fillUndefined));
    drawOrder = static_cast<DrawOrderPair*>(alignedAlloc16(sizeof(DrawOrderPair) * total, fillUndefined));
    stopLists.resize(2 * total);
    radixPairs.resize(2 * total);
    tiesBefore.resize(total);
}

void buildDrawList(int sort) {
    prepareDrawList();
    int k = 0;
    forEachSystem([&] {
        ParticleSystem& system = *currentSystem;
        const int systemIndex = currentSystemIndex;
        loadViewTransform(system.frameIndex);
        const bool inFrame = system.frameIndex != 0;
        const int count = static_cast<int>(system.count);
        for (int i = 0; i < count; ++i) {
            assert(k < drawCount);
            currentEntry = &drawList[k];
            selectParticle(i);
            fillEntry(currentEntry, systemIndex, i, *currentParticle, inFrame);
            if (entryHook != nullptr) entryHook();
            drawOrder[k].entry = k;
            if (sort != 0) drawOrder[k].key = truncToInt32Clamped(currentEntry->position.z * keyScale);
            ++k;
        }
    });
    if (sort != 0) sortDrawOrder(0, drawCount - 1);
}

namespace {

// The quicksort of pairs[lo..hi]: middle key as pivot, Hoare partitioning,
// then both halves; a range of unique keys is copied from the sorted copy.
void quicksortDescending(DrawOrderPair* pairs, int lo, int hi, const SortedCopy& sorted) {
    // The two halves are independent, so recursing into the smaller one and
    // looping on the larger gives the same order as any other sequence while
    // bounding the stack depth.
    while (lo < hi) {
        if (holdsOnlyUniqueKeys(sorted, lo, hi)) {
            const DrawOrderPair* from = sorted.pairs + (lo - sorted.lo);
            std::copy(from, from + (hi - lo + 1), pairs + lo);
            return;
        }
        const auto [i, j] = partitionDescending(pairs, lo, hi, pairs[(lo + hi) >> 1].key, stopLists.data());
        if (j - lo < hi - i) {
            if (lo < j) quicksortDescending(pairs, lo, j, sorted);
            lo = i;
        } else {
            if (i < hi) quicksortDescending(pairs, i, hi, sorted);
            hi = j;
        }
    }
}

}  // namespace

void sortDrawOrder(int lo, int hi) {
    assert(lo >= 0 && hi < drawCount);
    if (lo >= hi) return;
    const int count = hi - lo + 1;
    const DrawOrderPair* sortedPairs =
        radixSortDescending(drawOrder + lo, count, radixPairs.data(), radixPairs.data() + count);
    tiesBefore[0] = 0;
    for (int k = 1; k < count; ++k)
        tiesBefore[k] = tiesBefore[k - 1] + (sortedPairs[k - 1].key == sortedPairs[k].key ? 1 : 0);
    quicksortDescending(drawOrder, lo, hi, SortedCopy{sortedPairs, tiesBefore.data(), lo, count});
}

void selectDrawEntry(int k) {
    assert(k >= 0 && k < drawCount);
    currentEntry = &drawList[drawOrder[k].entry];
    // The sort scatters the entries the renderer walks in order, and the
    // frame's bands have pushed them out of the cache since they were
    // written: each is a miss the prefetcher cannot foresee, so the entry
    // drawn entriesAhead later is requested now.
    if (k + entriesAhead < drawCount) __builtin_prefetch(&drawList[drawOrder[k + entriesAhead].entry]);
}

void releaseDrawList() {
    alignedFree(drawList);
    alignedFree(drawOrder);
    drawList = nullptr;
    drawOrder = nullptr;
    std::vector<std::int32_t>().swap(stopLists);
    std::vector<DrawOrderPair>().swap(radixPairs);
    std::vector<std::int32_t>().swap(tiesBefore);
    drawCount = 0;
}

}  // namespace lumivortex
