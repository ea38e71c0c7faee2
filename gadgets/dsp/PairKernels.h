#pragma once

#include "MoreKernels.h"

#include <cfloat>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define FRETWERK_PAIR_KERNELS_SSE2 1
 #include <emmintrin.h>
#endif

namespace dsp
{
// Kernels for recursions that cannot be vectorised across samples, because each output feeds
// a later input: a power for an expander gain, and an arctangent of the two channels of one
// sample at once, the left in one double lane and the right in the other. They are inline, so
// a per-sample loop keeps its state in registers instead of spilling it around library calls.
namespace kernels
{
// e^t for -700 <= t <= 700: t = n ln 2 + u with n the nearest integer to t / ln 2 and |u| <=
// ln 2 / 2, 2^n placed in the exponent field.
inline double expDouble (double t) noexcept
{
    constexpr double log2E = 1.4426950408889634;
    const double shifted = t * log2E + roundingShift;
    const double n = shifted - roundingShift;
    const double u = t - n * ln2;
    return expOfReduced (u) * fromBits ((bitsOf (shifted) + 1023u) << 52);
}

// x^y for 0 <= x < 1 and 0 < y <= 100 (a level ratio below a threshold raised to a slope),
// worked out as e^(y ln x) in double precision and rounded once. A base below the smallest
// normal float gives 0: the true power lies below that too. Without branches, so a loop over
// a stretch of samples vectorises.
inline float powBelowOne (float x, float y) noexcept
{
    const bool normal = x >= FLT_MIN;
    const float r = (float) expDouble ((double) y * logDouble (normal ? x : 1.0f));
    return normal ? r : 0.0f;
}

#ifdef FRETWERK_PAIR_KERNELS_SSE2
namespace pairs
{
inline __m128d choose (__m128d mask, __m128d ifSet, __m128d otherwise) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask, ifSet), _mm_andnot_pd (mask, otherwise));
}

inline __m128d horner (__m128d q, __m128d x, double c) noexcept { return _mm_add_pd (_mm_mul_pd (q, x), _mm_set1_pd (c)); }

inline __m128d fromFloats (float x0, float x1) noexcept { return _mm_cvtps_pd (_mm_set_ps (0.0f, 0.0f, x1, x0)); }

inline void toFloats (__m128d r, float& y0, float& y1) noexcept
{
    const __m128 out = _mm_cvtpd_ps (r);
    y0 = _mm_cvtss_f32 (out);
    y1 = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
}

// The steps of logDouble, lane by lane.
inline __m128d log (__m128d x) noexcept
{
    const __m128i sqrtHalfBits = _mm_set1_epi64x (0x3fe6a09e667f3bcdll);
    const __m128i shifted = _mm_add_epi64 (_mm_castpd_si128 (x), _mm_set1_epi64x (0x3ff0000000000000ll - 0x3fe6a09e667f3bcdll));
    const __m128d m = _mm_castsi128_pd (_mm_add_epi64 (_mm_and_si128 (shifted, _mm_set1_epi64x (0x000fffffffffffffll)), sqrtHalfBits));
    const __m128d k = _mm_sub_pd (_mm_castsi128_pd (_mm_or_si128 (_mm_srli_epi64 (shifted, 52), _mm_set1_epi64x (0x4330000000000000ll))),
                                  _mm_set1_pd (4503599627370496.0 + 1023.0));
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d s = _mm_div_pd (_mm_sub_pd (m, one), _mm_add_pd (m, one));
    const __m128d s2 = _mm_mul_pd (s, s);
    __m128d q = _mm_set1_pd (1.0 / 19.0);
    q = horner (q, s2, 1.0 / 17.0);
    q = horner (q, s2, 1.0 / 15.0);
    q = horner (q, s2, 1.0 / 13.0);
    q = horner (q, s2, 1.0 / 11.0);
    q = horner (q, s2, 1.0 / 9.0);
    q = horner (q, s2, 1.0 / 7.0);
    q = horner (q, s2, 1.0 / 5.0);
    q = horner (q, s2, 1.0 / 3.0);
    const __m128d series = _mm_add_pd (s, _mm_mul_pd (_mm_mul_pd (s, s2), q));
    return _mm_add_pd (_mm_mul_pd (k, _mm_set1_pd (ln2)), _mm_mul_pd (_mm_set1_pd (2.0), series));
}

// The steps of expDouble, lane by lane.
inline __m128d exp (__m128d t) noexcept
{
    const __m128d shift = _mm_set1_pd (roundingShift);
    const __m128d shifted = _mm_add_pd (_mm_mul_pd (t, _mm_set1_pd (1.4426950408889634)), shift);
    const __m128d n = _mm_sub_pd (shifted, shift);
    const __m128d u = _mm_sub_pd (t, _mm_mul_pd (n, _mm_set1_pd (ln2)));
    __m128d p = _mm_set1_pd (2.4876164022625968e-5);
    p = horner (p, u, 1.9915866926782682e-4);
    p = horner (p, u, 1.3888821677630363e-3);
    p = horner (p, u, 8.3332660979496144e-3);
    p = horner (p, u, 4.1666666890956999e-2);
    p = horner (p, u, 1.6666666891045777e-1);
    p = horner (p, u, 4.9999999999797934e-1);
    p = horner (p, u, 9.9999999997978517e-1);
    p = horner (p, u, 1.0);
    const __m128i scale = _mm_slli_epi64 (_mm_add_epi64 (_mm_castpd_si128 (shifted), _mm_set1_epi64x (1023)), 52);
    return _mm_mul_pd (p, _mm_castsi128_pd (scale));
}
} // namespace pairs
#endif

// powBelowOne of two bases with one exponent.
inline void powBelowOnePair (float x0, float x1, float y, float& r0, float& r1) noexcept
{
#ifdef FRETWERK_PAIR_KERNELS_SSE2
    const __m128d x = pairs::fromFloats (x0, x1);
    const __m128d normal = _mm_cmpge_pd (x, _mm_set1_pd ((double) FLT_MIN));
    const __m128d safe = pairs::choose (normal, x, _mm_set1_pd (1.0));
    const __m128d r = pairs::exp (_mm_mul_pd (_mm_set1_pd ((double) y), pairs::log (safe)));
    pairs::toFloats (_mm_and_pd (normal, r), r0, r1);
#else
    r0 = powBelowOne (x0, y);
    r1 = powBelowOne (x1, y);
#endif
}

} // namespace kernels
} // namespace dsp
