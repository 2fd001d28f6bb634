// A Spot sprite's four quadrant images at one byte per texel: a table of the
// texel values the images hold, and for every texel its entry in the table.
// Only images with at most 256 different texels have this form, which every
// image resource does (one texel value per grey level). The scale-row walk
// of the spots too large for a square, and of those cut at the left or right
// edge, reads its texels here: a quarter of the memory of the word images,
// whose rows otherwise come from memory on every frame (the centre's glow
// and halo read most of 2 MB of them).
//
// Data flow: defineSprite and copySprite call buildIndexedQuadrants after
// writing the images, as they call buildSpotSquares; a drawn command hands
// the sprite's table (or null) to the spot kernels through the raster state.
#pragma once

#include <cstdint>

#include "render/sprite.h"

namespace lumivortex {

inline constexpr int indexedValueCount = 256;

struct IndexedQuadrants {
    std::uint32_t values[indexedValueCount];
    // Quadrant q's texel (row, column) is values[texels[q][row * quadrantSide + column]].
    std::uint8_t texels[4][quadrantSide * quadrantSide];
};

// The images in `quadrants` at one byte per texel, written into `indexed`;
// false (and `indexed` undefined) when they hold more than 256 values.
bool indexQuadrants(const std::uint32_t* const (&quadrants)[4], IndexedQuadrants& indexed);

// Gives a Spot sprite with images its indexed form when the images allow
// one, and releases any it had before; releases it for any other sprite.
void buildIndexedQuadrants(Sprite* sprite);
void releaseIndexedQuadrants(Sprite* sprite);

}  // namespace lumivortex
