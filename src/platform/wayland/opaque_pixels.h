// Pixels handed to the compositor are opaque: the buffers are XRGB8888,
// whose fourth byte is padding, but a software renderer may read it as alpha
// all the same (one showed a buffer of 0x00ff0000 black), and our frames
// leave that byte 0 or arbitrary. So every row gets 0xff there, either while
// it is copied into the buffer or, for a frame drawn straight into one, in a
// pass over its rows while they are still in the cache. The colour bytes
// are never touched. Both loops are plain enough for the compiler to turn
// into vector code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumivortex::platform::wayland {

inline constexpr std::uint32_t opaqueAlpha = 0xff000000u;

// target[i] = source[i] with the fourth byte 0xff.
inline void copyOpaque(std::uint32_t* __restrict target, const std::uint32_t* __restrict source, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) target[i] = source[i] | opaqueAlpha;
}

// Sets the fourth byte of every pixel to 0xff.
inline void makeOpaque(std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) pixels[i] |= opaqueAlpha;
}

}  // namespace lumivortex::platform::wayland
