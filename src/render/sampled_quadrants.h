// Small spot sprites read their quadrant images sparsely: a span of r
// pixels samples r + 1 rows and columns spread over the whole 256 x 256
// quadrant, each texel in a cache line of its own, and such reads were
// most of the spot kernels' time. So for spans up to maxSampledSpan the
// texels each span samples are copied, once, when the sprite's images are
// made, into one compact block per sprite, in the quadrant layout (rows 1024
// bytes apart). The spot dispatcher hands the kernels that copy with the
// identity scale row (row 255 of offsetScaleTable): they read the very same
// texels in the same order, from a few cache lines.
//
// defineSprite and copySprite refresh the copy after writing the images;
// nothing else writes a sprite's quadrants.
#pragma once

#include <cstdint>

namespace lumivortex {

struct Sprite;

inline constexpr int maxSampledSpan = 30;

// Builds (or refreshes) the copy of a Spot sprite with images; releases it
// for any other sprite.
void resampleQuadrants(Sprite* sprite);
void releaseSampledQuadrants(Sprite* sprite);

// The four quadrants (up-left, up-right, down-left, down-right) of span
// `span` in the copy; false when the sprite has none for that span.
bool sampledQuadrantsFor(const Sprite* sprite, int span, std::uint32_t* (&quadrants)[4]);

}  // namespace lumivortex
