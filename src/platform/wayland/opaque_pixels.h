// Pixels handed to the compositor are opaque: the buffers are XRGB8888,
// whose fourth byte is padding, but a software renderer may read it as alpha
// all the same (one showed a buffer of 0x00ff0000 black), and our frames
// leave that byte 0 or arbitrary. So every row gets 0xff there, either while
// it is copied into the buffer or, for a frame drawn straight into one, in a
// pass over its rows while they are still in the cache. The colour bytes
// are never touched. Four pixels an operation: at -O2 the compiler leaves
// plain loops one pixel at a time, which made the pass cost a tenth of the
// program's time at 1920 x 1080.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivortex::platform::wayland {

inline constexpr std::uint32_t opaqueAlpha = 0xff000000u;

// target[i] = source[i] with the fourth byte 0xff.
inline void copyOpaque(std::uint32_t* target, const std::uint32_t* source, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(opaqueAlpha));
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_or_si128(pixels, alpha));
    }
#endif
    for (; i < count; ++i) target[i] = source[i] | opaqueAlpha;
}

// Sets the fourth byte of every pixel to 0xff.
inline void makeOpaque(std::uint32_t* pixels, std::size_t count) { copyOpaque(pixels, pixels, count); }

}  // namespace lumivortex::platform::wayland
