#pragma once

#include "Float4Kernels.h"

namespace dsp
{
// The two halves of a Box-Muller deviate, four lanes at once, for noise that is mixed in far
// below the signal: a relative error of a few parts in a million in a deviate lies more than
// 100 dB under what it is added to, so these are short series instead of the full-accuracy
// kernels (the tests measure the error). Without SSE2 every lane takes the library functions.
namespace kernels
{
// sqrt (-2 ln u) for 0 < u < 1. With u = 2^e m, m in [sqrt 1/2, sqrt 2) and s = (m - 1) / (m + 1),
// ln m = 2 (s + s^3 / 3 + s^5 / 5 + ...) with |s| <= 0.172; three terms, the last coefficient
// raised a little to stand in for the rest, leave a relative error below 2e-6.
inline Float4 gaussRadius4 (Float4 u) noexcept
{
#ifdef FRETWERK_FLOAT4_SSE2
    using namespace lanes;
    const __m128i bits = _mm_castps_si128 (u.v);
    const __m128 m0 = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f000000)));
    const __m128 e0 = _mm_cvtepi32_ps (_mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (126)));
    const __m128 low = _mm_cmplt_ps (m0, set (0.707106781186547524f));
    const __m128 e = _mm_sub_ps (e0, _mm_and_ps (low, set (1.0f)));
    const __m128 m = _mm_add_ps (m0, _mm_and_ps (low, m0));
    const __m128 one = set (1.0f);
    const __m128 s = _mm_div_ps (_mm_sub_ps (m, one), _mm_add_ps (m, one));
    const __m128 z = _mm_mul_ps (s, s);
    // -2 ln m, then -2 ln 2 for each power of two.
    const __m128 series = _mm_mul_ps (s, madd (z, madd (z, set (-0.8084f), set (-1.3333333f)), set (-4.0f)));
    return { _mm_sqrt_ps (madd (e, set (-1.38629436f), series)) };
#else
    return sqrt4 (log4 (u) * Float4::fill (-2.0f));
#endif
}

// cos (2 pi v) for 0 <= v < 1: folded to t = v or v - 1 in -1/2..1/2, cos (2 pi t) = sin (2 pi w)
// with w = 1/4 - |t| in -1/4..1/4, whose Taylor series to the ninth power is off by at most
// (pi / 2)^11 / 11! = 3.6e-6.
inline Float4 cosTurn4 (Float4 v) noexcept
{
#ifdef FRETWERK_FLOAT4_SSE2
    using namespace lanes;
    const __m128 upper = _mm_cmpge_ps (v.v, set (0.5f));
    const __m128 t = _mm_sub_ps (v.v, _mm_and_ps (upper, set (1.0f)));
    const __m128 w = _mm_sub_ps (set (0.25f), _mm_andnot_ps (set (-0.0f), t));
    const __m128 w2 = _mm_mul_ps (w, w);
    const __m128 w4 = _mm_mul_ps (w2, w2);
    const __m128 p01 = madd (w2, set (-41.3417022f), set (6.28318531f));
    const __m128 p23 = madd (w2, set (-76.7058598f), set (81.6052493f));
    const __m128 p = madd (w4, madd (w4, set (42.0586939f), p23), p01);
    return { _mm_mul_ps (w, p) };
#else
    return cos4 (v * Float4::fill (6.283185307f));
#endif
}
} // namespace kernels
} // namespace dsp
