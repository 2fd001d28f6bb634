// Packed 0xAARRGGBB pixels, several at a time, and their channels widened
// to 16 bits, for kernels that blend a row segment in one go.
//
// Implementations with one interface: `portable` (plain loops over the
// lanes, any target) and `sse2` (x86-64, whose baseline includes SSE2) take
// four pixels; `avx2` takes eight and may only run where the processor has
// AVX2 (its functions are compiled for it; the caller checks at run time).
// Each names its own `Pixels`, `pixelsPerVector` and `splatLanes`. `active`
// names the four-pixel one the compiler targets; tests hold every one equal
// to `portable`.
//
// Channel lanes follow memory order: blue, green, red, alpha of pixel 0, then
// pixels 1 to 3. Every product below stays within 16 bits because one factor
// is a channel (at most 255) and the other a weight of at most 256.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define LUMI_HAVE_AVX2_PATH 1
#endif

namespace lumivortex::pixel_vector {

inline constexpr int pixelsPerVector = 4;
inline constexpr int lanesPerVector = 16;

namespace portable {

using pixel_vector::pixelsPerVector;

struct Pixels4 {
    std::uint32_t pixel[pixelsPerVector];
};
using Pixels = Pixels4;

struct Channels {
    std::uint16_t lane[lanesPerVector];
};

inline Pixels4 loadPixels(const std::uint32_t* p) {
    Pixels4 v;
    std::memcpy(v.pixel, p, sizeof v.pixel);
    return v;
}

inline void storePixels(std::uint32_t* p, const Pixels4& v) { std::memcpy(p, v.pixel, sizeof v.pixel); }

// The first count (1..3) pixels only; the other positions load as 0.
inline Pixels4 loadFewPixels(const std::uint32_t* p, int count) {
    Pixels4 v{};
    for (int i = 0; i < count; ++i) v.pixel[i] = p[i];
    return v;
}

inline void storeFewPixels(std::uint32_t* p, const Pixels4& v, int count) {
    for (int i = 0; i < count; ++i) p[i] = v.pixel[i];
}

inline Channels widen(const Pixels4& p) {
    Channels c;
    for (int i = 0; i < lanesPerVector; ++i)
        c.lane[i] = static_cast<std::uint16_t>((p.pixel[i / 4] >> (8 * (i % 4))) & 0xFF);
    return c;
}

// Every lane must already be at most 255.
inline Pixels4 narrow(const Channels& c) {
    Pixels4 p{};
    for (int i = 0; i < lanesPerVector; ++i) p.pixel[i / 4] |= static_cast<std::uint32_t>(c.lane[i]) << (8 * (i % 4));
    return p;
}

// The channels of one colour in every pixel position.
inline Channels channelsOf(std::uint32_t colour) {
    return widen(Pixels4{{colour, colour, colour, colour}});
}

// The same four lane values in every pixel position.
inline Channels lanesOf(std::uint16_t blue, std::uint16_t green, std::uint16_t red, std::uint16_t alpha) {
    Channels c;
    for (int i = 0; i < lanesPerVector; i += 4) {
        c.lane[i] = blue;
        c.lane[i + 1] = green;
        c.lane[i + 2] = red;
        c.lane[i + 3] = alpha;
    }
    return c;
}

// Per pixel, its blue channel (the low byte) in all four of its lanes.
inline Channels lowByteLanes(const Channels& c) {
    Channels r;
    for (int i = 0; i < lanesPerVector; ++i) r.lane[i] = c.lane[i & ~3];
    return r;
}

// a * f >> 8 per lane: f = 256 leaves a unchanged.
inline Channels scaleLanes(const Channels& a, const Channels& f) {
    Channels r;
    for (int i = 0; i < lanesPerVector; ++i) r.lane[i] = static_cast<std::uint16_t>((a.lane[i] * f.lane[i]) >> 8);
    return r;
}

// a + floor((b - a) * w / 256) per lane, w in 0..256, computed as
// (a (256 - w) + b w) >> 8: the same value without a signed intermediate.
inline Channels lerpLanes(const Channels& a, const Channels& b, const Channels& w) {
    Channels r;
    for (int i = 0; i < lanesPerVector; ++i)
        r.lane[i] = static_cast<std::uint16_t>((a.lane[i] * (256 - w.lane[i]) + b.lane[i] * w.lane[i]) >> 8);
    return r;
}

// Per byte min(a + b, 255) and max(a - b, 0), alpha bytes included.
inline Pixels4 addSaturated(const Pixels4& a, const Pixels4& b) {
    Channels x = widen(a);
    const Channels y = widen(b);
    for (int i = 0; i < lanesPerVector; ++i) x.lane[i] = static_cast<std::uint16_t>(std::min(x.lane[i] + y.lane[i], 255));
    return narrow(x);
}

inline Pixels4 subtractSaturated(const Pixels4& a, const Pixels4& b) {
    Channels x = widen(a);
    const Channels y = widen(b);
    for (int i = 0; i < lanesPerVector; ++i) x.lane[i] = static_cast<std::uint16_t>(std::max(x.lane[i] - y.lane[i], 0));
    return narrow(x);
}

// Drops the alpha byte of every pixel.
inline Pixels4 withoutAlpha(Pixels4 p) {
    for (auto& v : p.pixel) v &= 0x00FFFFFFu;
    return p;
}

// The same value in all sixteen lanes.
inline Channels splatLanes(std::uint16_t v) { return lanesOf(v, v, v, v); }

// The same pixel in every position.
inline Pixels4 splatPixels(std::uint32_t v) { return Pixels4{{v, v, v, v}}; }

// Per lane a weight w, with 255 taken as 256 ("leave unchanged").
inline Channels unityAt255(Channels w) {
    for (auto& v : w.lane) v = static_cast<std::uint16_t>(v == 255 ? 256 : v);
    return w;
}

// Per pixel, all ones where its top bit is set, else 0.
inline Pixels4 topBitMask(Pixels4 p) {
    for (auto& v : p.pixel) v = (v >> 31) != 0 ? 0xFFFFFFFFu : 0u;
    return p;
}

// Per pixel, all ones where a equals b, else 0.
inline Pixels4 equalMask(Pixels4 a, const Pixels4& b) {
    for (int i = 0; i < pixelsPerVector; ++i) a.pixel[i] = a.pixel[i] == b.pixel[i] ? 0xFFFFFFFFu : 0u;
    return a;
}

// Per pixel, a where mask is all ones, b where it is 0.
inline Pixels4 choosePixels(const Pixels4& mask, const Pixels4& a, const Pixels4& b) {
    Pixels4 r;
    for (int i = 0; i < pixelsPerVector; ++i) r.pixel[i] = (a.pixel[i] & mask.pixel[i]) | (b.pixel[i] & ~mask.pixel[i]);
    return r;
}

}  // namespace portable

#if defined(__SSE2__)
namespace sse2 {

using pixel_vector::pixelsPerVector;

using Pixels4 = __m128i;
using Pixels = Pixels4;

// Lanes 0..7 (pixels 0 and 1) and 8..15 (pixels 2 and 3).
struct Channels {
    __m128i low, high;
};

inline Pixels4 loadPixels(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

inline void storePixels(std::uint32_t* p, Pixels4 v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline Pixels4 loadFewPixels(const std::uint32_t* p, int count) {
    const auto one = [](const std::uint32_t* q) { return _mm_cvtsi32_si128(static_cast<int>(*q)); };
    const auto two = [](const std::uint32_t* q) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)); };
    if (count == 1) return one(p);
    if (count == 2) return two(p);
    return _mm_unpacklo_epi64(two(p), one(p + 2));
}

inline void storeFewPixels(std::uint32_t* p, Pixels4 v, int count) {
    if (count == 1) {
        p[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (count == 3) p[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}

inline Channels widen(Pixels4 p) {
    const __m128i zero = _mm_setzero_si128();
    return {_mm_unpacklo_epi8(p, zero), _mm_unpackhi_epi8(p, zero)};
}

inline Pixels4 narrow(const Channels& c) { return _mm_packus_epi16(c.low, c.high); }

inline Channels channelsOf(std::uint32_t colour) { return widen(_mm_set1_epi32(static_cast<int>(colour))); }

inline Channels lanesOf(std::uint16_t blue, std::uint16_t green, std::uint16_t red, std::uint16_t alpha) {
    const auto b = static_cast<short>(blue), g = static_cast<short>(green), r = static_cast<short>(red),
               a = static_cast<short>(alpha);
    const __m128i two = _mm_set_epi16(a, r, g, b, a, r, g, b);
    return {two, two};
}

inline Channels lowByteLanes(const Channels& c) {
    const auto broadcast = [](__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0), 0); };
    return {broadcast(c.low), broadcast(c.high)};
}

inline Channels scaleLanes(const Channels& a, const Channels& f) {
    return {_mm_srli_epi16(_mm_mullo_epi16(a.low, f.low), 8), _mm_srli_epi16(_mm_mullo_epi16(a.high, f.high), 8)};
}

inline Channels lerpLanes(const Channels& a, const Channels& b, const Channels& w) {
    const __m128i unity = _mm_set1_epi16(256);
    const auto lerp = [&unity](__m128i x, __m128i y, __m128i t) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_sub_epi16(unity, t)), _mm_mullo_epi16(y, t)), 8);
    };
    return {lerp(a.low, b.low, w.low), lerp(a.high, b.high, w.high)};
}

inline Pixels4 addSaturated(Pixels4 a, Pixels4 b) { return _mm_adds_epu8(a, b); }

inline Pixels4 subtractSaturated(Pixels4 a, Pixels4 b) { return _mm_subs_epu8(a, b); }

inline Pixels4 withoutAlpha(Pixels4 p) { return _mm_and_si128(p, _mm_set1_epi32(0x00FFFFFF)); }

inline Channels splatLanes(std::uint16_t v) { return lanesOf(v, v, v, v); }

inline Pixels4 splatPixels(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }

// A lane equal to 255 compares to all ones (-1): subtracting that adds 1.
inline Channels unityAt255(const Channels& w) {
    const __m128i full = _mm_set1_epi16(255);
    return {_mm_sub_epi16(w.low, _mm_cmpeq_epi16(w.low, full)), _mm_sub_epi16(w.high, _mm_cmpeq_epi16(w.high, full))};
}

inline Pixels4 topBitMask(Pixels4 p) { return _mm_srai_epi32(p, 31); }

inline Pixels4 equalMask(Pixels4 a, Pixels4 b) { return _mm_cmpeq_epi32(a, b); }

inline Pixels4 choosePixels(Pixels4 mask, Pixels4 a, Pixels4 b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

}  // namespace sse2

namespace active = sse2;
#else
namespace active = portable;
#endif

#if defined(LUMI_HAVE_AVX2_PATH)
#pragma GCC push_options
#pragma GCC target("avx2")
// Eight pixels in the two 128-bit halves of a register. Every operation
// works within each half exactly as sse2 does within its register (widen
// and narrow included), so lane order never crosses a half.
namespace avx2 {

inline constexpr int pixelsPerVector = 8;

using Pixels = __m256i;

struct Channels {
    __m256i low, high;  // per half: pixels 0-1 / 4-5, and 2-3 / 6-7
};

inline Pixels loadPixels(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

inline void storePixels(std::uint32_t* p, Pixels v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Up to four pixels into a half register (the others 0), and back: whole
// for four, else as sse2 takes a few. No masked moves: they are slow on
// some processors that have AVX2.
inline __m128i loadHalf(const std::uint32_t* p, int count) {
    return count == 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)) : sse2::loadFewPixels(p, count);
}

inline void storeHalf(std::uint32_t* p, __m128i v, int count) {
    if (count == 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    else
        sse2::storeFewPixels(p, v, count);
}

// The first count (1..7) pixels only; the others load as 0 and are neither
// read nor written in memory.
inline Pixels loadFewPixels(const std::uint32_t* p, int count) {
    if (count <= 4) return _mm256_inserti128_si256(_mm256_setzero_si256(), loadHalf(p, count), 0);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                   loadHalf(p + 4, count - 4), 1);
}

inline void storeFewPixels(std::uint32_t* p, Pixels v, int count) {
    if (count <= 4) {
        storeHalf(p, _mm256_castsi256_si128(v), count);
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    storeHalf(p + 4, _mm256_extracti128_si256(v, 1), count - 4);
}

inline Channels widen(Pixels p) {
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(p, zero), _mm256_unpackhi_epi8(p, zero)};
}

inline Pixels narrow(const Channels& c) { return _mm256_packus_epi16(c.low, c.high); }

inline Channels channelsOf(std::uint32_t colour) { return widen(_mm256_set1_epi32(static_cast<int>(colour))); }

inline Channels lanesOf(std::uint16_t blue, std::uint16_t green, std::uint16_t red, std::uint16_t alpha) {
    const auto b = static_cast<short>(blue), g = static_cast<short>(green), r = static_cast<short>(red),
               a = static_cast<short>(alpha);
    const __m256i four = _mm256_setr_epi16(b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a);
    return {four, four};
}

// Lambdas would not take the AVX2 target of this block: named helpers.
inline __m256i firstLaneOfEachPixel(__m256i x) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0), 0); }

inline Channels lowByteLanes(const Channels& c) { return {firstLaneOfEachPixel(c.low), firstLaneOfEachPixel(c.high)}; }

inline Channels scaleLanes(const Channels& a, const Channels& f) {
    return {_mm256_srli_epi16(_mm256_mullo_epi16(a.low, f.low), 8),
            _mm256_srli_epi16(_mm256_mullo_epi16(a.high, f.high), 8)};
}

inline __m256i lerpHalf(__m256i x, __m256i y, __m256i t) {
    const __m256i unity = _mm256_set1_epi16(256);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, _mm256_sub_epi16(unity, t)), _mm256_mullo_epi16(y, t)),
                             8);
}

inline Channels lerpLanes(const Channels& a, const Channels& b, const Channels& w) {
    return {lerpHalf(a.low, b.low, w.low), lerpHalf(a.high, b.high, w.high)};
}

inline Pixels addSaturated(Pixels a, Pixels b) { return _mm256_adds_epu8(a, b); }

inline Pixels subtractSaturated(Pixels a, Pixels b) { return _mm256_subs_epu8(a, b); }

inline Pixels withoutAlpha(Pixels p) { return _mm256_and_si256(p, _mm256_set1_epi32(0x00FFFFFF)); }

inline Channels splatLanes(std::uint16_t v) { return lanesOf(v, v, v, v); }

inline Pixels splatPixels(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }

inline __m256i unityAt255Half(__m256i w) { return _mm256_sub_epi16(w, _mm256_cmpeq_epi16(w, _mm256_set1_epi16(255))); }

inline Channels unityAt255(const Channels& w) { return {unityAt255Half(w.low), unityAt255Half(w.high)}; }

inline Pixels topBitMask(Pixels p) { return _mm256_srai_epi32(p, 31); }

inline Pixels equalMask(Pixels a, Pixels b) { return _mm256_cmpeq_epi32(a, b); }

inline Pixels choosePixels(Pixels mask, Pixels a, Pixels b) { return _mm256_blendv_epi8(b, a, mask); }

}  // namespace avx2
#pragma GCC pop_options
#endif

}  // namespace lumivortex::pixel_vector
