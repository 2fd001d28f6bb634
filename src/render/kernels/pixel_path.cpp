/*
 * Reports which pixel-vector paths this build and processor can run, and picks the fastest by
 * trying AVX2, then SSE2, else portable.
 */
#include "render/kernels/pixel_path.h"

#include "render/kernels/pixel_vector.h"

namespace lumivortex {

bool pixelPathAvailable(PixelPath path) {
    switch (path) {
        case PixelPath::Portable: return true;
#if defined(__SSE2__)
        case PixelPath::Sse2: return true;
#endif
#if defined(LUMI_HAVE_AVX2_PATH)
        case PixelPath::Avx2:
            // Initialises the processor feature data first, since static initialisers such as
            // activeWalks call this before constructors run.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
#endif
        // Paths not compiled into this build land here.
        default: return false;
    }
}

PixelPath fastestPixelPath() {
    for (const PixelPath path : {PixelPath::Avx2, PixelPath::Sse2})
        if (pixelPathAvailable(path)) return path;
    return PixelPath::Portable;
}

}  // namespace lumivortex
