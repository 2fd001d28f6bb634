// The block: per quadrant 64 rows of 256 texels. Span r's (r + 1) x (r + 1)
// texels stand side by side with the others': spans 0..21 in rows 0..21,
// from column r (r + 1) / 2; spans 22..30 in rows 32..62, from column
// r (r + 1) / 2 - 253. Both bands end before column 256.
#include "render/sampled_quadrants.h"

#include <cstddef>

#include "host/memory.h"
#include "render/sprite.h"
#include "render/sprite_tables.h"

namespace lumivortex {

namespace {

constexpr int rowsPerQuadrant = 64;
constexpr int firstSpanOfLowerBand = 22;
constexpr int lowerBandRow = 32;
constexpr std::size_t blockBytes = 4 * rowsPerQuadrant * quadrantRowBytes;

static_assert(maxSampledSpan * (maxSampledSpan + 1) / 2 - 253 + maxSampledSpan + 1 <= quadrantSide);
static_assert(lowerBandRow + maxSampledSpan < rowsPerQuadrant);
static_assert((firstSpanOfLowerBand - 1) * firstSpanOfLowerBand / 2 + firstSpanOfLowerBand <= quadrantSide);

// Texel index of span r's texel (0, 0) within a quadrant of the block.
int spanOrigin(int r) {
    if (r < firstSpanOfLowerBand) return r * (r + 1) / 2;
    return lowerBandRow * quadrantSide + r * (r + 1) / 2 - 253;
}

bool hasSpotImages(const Sprite* sprite) {
    return spriteFamily(sprite->kind) == Spot && sprite->quadrants[QuadUpLeft] != nullptr;
}

std::uint32_t* quadrantOfBlock(const Sprite* sprite, int q) {
    return sprite->sampledQuadrants + static_cast<std::size_t>(q) * rowsPerQuadrant * quadrantSide;
}

}  // namespace

void resampleQuadrants(Sprite* sprite) {
    if (!hasSpotImages(sprite)) {
        releaseSampledQuadrants(sprite);
        return;
    }
    if (sprite->sampledQuadrants == nullptr)
        sprite->sampledQuadrants = static_cast<std::uint32_t*>(alignedAlloc(blockBytes, quadrantAlignment, fillZero));
    for (int q = 0; q < 4; ++q) {
        const std::uint32_t* source = sprite->quadrants[q];
        std::uint32_t* block = quadrantOfBlock(sprite, q);
        for (int r = 0; r <= maxSampledSpan; ++r) {
            std::uint32_t* origin = block + spanOrigin(r);
            for (int dy = 0; dy <= r; ++dy) {
                const std::uint32_t* row = source + offsetScale(r, dy) / 4 * quadrantSide;
                for (int dx = 0; dx <= r; ++dx) origin[dy * quadrantSide + dx] = row[offsetScale(r, dx) / 4];
            }
        }
    }
}

void releaseSampledQuadrants(Sprite* sprite) {
    if (sprite->sampledQuadrants != nullptr) alignedFree(sprite->sampledQuadrants);
    sprite->sampledQuadrants = nullptr;
}

bool sampledQuadrantsFor(const Sprite* sprite, int span, std::uint32_t* (&quadrants)[4]) {
    if (sprite->sampledQuadrants == nullptr || span < 0 || span > maxSampledSpan) return false;
    for (int q = 0; q < 4; ++q) quadrants[q] = quadrantOfBlock(sprite, q) + spanOrigin(span);
    return true;
}

}  // namespace lumivortex
