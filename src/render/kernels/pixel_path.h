// The pixel-vector implementations the kernels that blend row runs can use:
// the portable reference, SSE2 (four pixels) and AVX2 (eight pixels, where
// the processor has it). Each such kernel family starts on the fastest one
// available; all give the same pixels.
#pragma once

namespace lumivortex {

enum class PixelPath { Portable, Sse2, Avx2 };

// Whether this build and processor have the path.
bool pixelPathAvailable(PixelPath path);

// The fastest available path.
PixelPath fastestPixelPath();

}  // namespace lumivortex
