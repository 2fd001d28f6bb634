// Indexing assigns table entries in the order texels are first met, through
// a small open-addressing map from texel value to entry, so building costs
// one pass over the images (about a millisecond) when a sprite is defined.
#include "render/indexed_quadrants.h"

#include <array>
#include <new>

#include "host/memory.h"

namespace lumivortex {

namespace {

// Texel value to table entry: open addressing in 1024 slots, at most 256
// of them used, so a probe run stays short.
class ValueMap {
public:
    // The entry of `value`, added when new; false when the table is full.
    bool find(std::uint32_t value, IndexedQuadrants& indexed, std::uint8_t& entry) {
        for (std::uint32_t slot = hash(value);; slot = (slot + 1) & (slotCount - 1)) {
            if (entries[slot] == empty) {
                if (used == indexedValueCount) return false;
                entries[slot] = static_cast<std::uint16_t>(used);
                indexed.values[used++] = value;
            }
            if (indexed.values[entries[slot]] == value) {
                entry = static_cast<std::uint8_t>(entries[slot]);
                return true;
            }
        }
    }

private:
    static constexpr std::uint32_t slotCount = 1024;
    static constexpr std::uint16_t empty = 0xFFFF;

    static std::uint32_t hash(std::uint32_t value) { return (value * 0x9E3779B1u) >> 22; }

    std::array<std::uint16_t, slotCount> entries = filledEntries();
    int used = 0;

    static constexpr std::array<std::uint16_t, slotCount> filledEntries() {
        std::array<std::uint16_t, slotCount> e{};
        e.fill(empty);
        return e;
    }
};

}  // namespace

bool indexQuadrants(const std::uint32_t* const (&quadrants)[4], IndexedQuadrants& indexed) {
    ValueMap map;
    for (int q = 0; q < 4; ++q) {
        for (int t = 0; t < quadrantSide * quadrantSide; ++t) {
            if (!map.find(quadrants[q][t], indexed, indexed.texels[q][t])) return false;
        }
    }
    return true;
}

void buildIndexedQuadrants(Sprite* sprite) {
    releaseIndexedQuadrants(sprite);
    if (!hasSpotImages(sprite)) return;
    auto* indexed = new (alignedAlloc(sizeof(IndexedQuadrants), quadrantAlignment, fillUndefined)) IndexedQuadrants;
    if (indexQuadrants(sprite->quadrants, *indexed)) {
        sprite->indexedQuadrants = indexed;
    } else {
        alignedFree(indexed);
    }
}

void releaseIndexedQuadrants(Sprite* sprite) {
    alignedFree(sprite->indexedQuadrants);
    sprite->indexedQuadrants = nullptr;
}

}  // namespace lumivortex
