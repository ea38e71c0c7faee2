#pragma once

#include "DoubleKernels.h"
#include "Float4.h"
#include "MoreKernels.h"

namespace dsp
{
// Arctangent, natural and common logarithm, power of ten, sine and cosine of four floats at
// once, worked out in single precision: branch-free range reductions with lane-wise choices,
// short polynomials evaluated in pairs of terms (so the multiplications overlap) and integer
// operations on the bit patterns for powers of two. Each result lies within two units in the
// last place of the double-precision function rounded to float (measured over the argument
// ranges the gadgets use, see the tests), which is as close as the library's float functions
// come. Without SSE2 every lane runs the scalar double-precision kernels instead.
namespace kernels
{
#ifdef FRETWERK_FLOAT4_SSE2
namespace lanes
{
inline __m128 choose (__m128 mask, __m128 ifSet, __m128 otherwise) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, ifSet), _mm_andnot_ps (mask, otherwise));
}

inline __m128 set (float x) noexcept { return _mm_set1_ps (x); }
inline __m128 madd (__m128 a, __m128 b, __m128 c) noexcept { return _mm_add_ps (_mm_mul_ps (a, b), c); }

// Nearest integer (ties to even) of |x| < 2^22, as a float: 1.5 * 2^23 pushes the fraction out.
inline __m128 nearest (__m128 x) noexcept
{
    const __m128 shift = set (12582912.0f);
    return _mm_sub_ps (_mm_add_ps (x, shift), shift);
}

// sin and cos of r for |r| <= pi / 4: odd and even minimax polynomials of degree 7 and 8.
inline __m128 sinCore (__m128 r, __m128 r2) noexcept
{
    const __m128 r4 = _mm_mul_ps (r2, r2);
    const __m128 low = madd (r2, set (8.3321608736e-3f), set (-1.6666654611e-1f));
    const __m128 q = madd (r4, set (-1.9515295891e-4f), low);
    return madd (_mm_mul_ps (r, r2), q, r);
}

inline __m128 cosCore (__m128 r2) noexcept
{
    const __m128 r4 = _mm_mul_ps (r2, r2);
    const __m128 low = madd (r2, set (-1.388731625493765e-3f), set (4.166664568298827e-2f));
    const __m128 q = madd (r4, set (2.443315711809948e-5f), low);
    return _mm_add_ps (_mm_sub_ps (_mm_mul_ps (r4, q), _mm_mul_ps (r2, set (0.5f))), set (1.0f));
}

// sin (x + quarter pi / 2) for |x| up to a few thousand: with j the nearest integer to
// x / (pi / 2), r = x - j pi / 2 (pi / 2 in three parts, the first two short enough that their
// products with j are exact) lies in -pi/4..pi/4, and quadrant (j + quarter) mod 4 picks
// sin r, cos r, -sin r or -cos r.
inline __m128 sinQuadrant (__m128 x, int quarter) noexcept
{
    const __m128 j = nearest (_mm_mul_ps (x, set (0.63661977f)));
    __m128 r = _mm_sub_ps (x, _mm_mul_ps (j, set (1.5703125f)));
    r = _mm_sub_ps (r, _mm_mul_ps (j, set (4.837512969970703125e-4f)));
    r = _mm_sub_ps (r, _mm_mul_ps (j, set (7.54978995489188216e-8f)));
    const __m128 r2 = _mm_mul_ps (r, r);

    const __m128i q = _mm_add_epi32 (_mm_cvttps_epi32 (j), _mm_set1_epi32 (quarter));
    const __m128 odd = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (q, _mm_set1_epi32 (1)), _mm_set1_epi32 (1)));
    const __m128 sign = _mm_castsi128_ps (_mm_slli_epi32 (_mm_and_si128 (q, _mm_set1_epi32 (2)), 30));
    return _mm_xor_ps (choose (odd, cosCore (r2), sinCore (r, r2)), sign);
}

// For a positive normal x: x = 2^e m with m in [sqrt 1/2, sqrt 2); f = m - 1 exactly, and the
// tail of ln (1 + f) beyond f - f^2 / 2 as f^3 P(f) (minimax, degree 8). Returns f, f^2 / 2
// subtracted tail and e, for the caller to sum in the order its base needs.
struct LogParts
{
    __m128 f, tail, e;
};

inline LogParts logParts (__m128 x) noexcept
{
    const __m128i bits = _mm_castps_si128 (x);
    const __m128 m0 = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f000000)));
    const __m128 e0 = _mm_cvtepi32_ps (_mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (126)));
    const __m128 low = _mm_cmplt_ps (m0, set (0.707106781186547524f));
    const __m128 e = _mm_sub_ps (e0, _mm_and_ps (low, set (1.0f)));
    const __m128 f = _mm_add_ps (_mm_sub_ps (m0, set (1.0f)), _mm_and_ps (low, m0));

    const __m128 f2 = _mm_mul_ps (f, f);
    const __m128 f4 = _mm_mul_ps (f2, f2);
    const __m128 p01 = madd (f, set (-2.4999993993e-1f), set (3.3333331174e-1f));
    const __m128 p23 = madd (f, set (-1.6668057665e-1f), set (2.0000714765e-1f));
    const __m128 p45 = madd (f, set (-1.2420140846e-1f), set (1.4249322787e-1f));
    const __m128 p67 = madd (f, set (-1.1514610310e-1f), set (1.1676998740e-1f));
    const __m128 poly = madd (f4, madd (f2, madd (f2, set (7.0376836292e-2f), p67), p45), madd (f2, p23, p01));
    const __m128 tail = _mm_sub_ps (_mm_mul_ps (_mm_mul_ps (f, f2), poly), _mm_mul_ps (f2, set (0.5f)));
    return { f, tail, e };
}
} // namespace lanes
#endif

// atan x for any float x: a = |x| above tan (3 pi / 8) is taken as pi/2 + atan (-1/a), above
// tan (pi / 8) as pi/4 + atan ((a - 1) / (a + 1)), so the polynomial (minimax, odd, degree 9)
// sees |u| <= tan (pi / 8). The offsets are added in two parts, their float value first and
// the remainder with the polynomial.
inline Float4 atan4 (Float4 x) noexcept
{
#ifdef FRETWERK_FLOAT4_SSE2
    using namespace lanes;
    const __m128 signBit = set (-0.0f);
    const __m128 sign = _mm_and_ps (x.v, signBit);
    const __m128 a = _mm_andnot_ps (signBit, x.v);
    const __m128 big = _mm_cmpgt_ps (a, set (2.414213562373095f));
    const __m128 mid = _mm_cmpgt_ps (a, set (0.4142135623730950f));
    const __m128 one = set (1.0f);

    const __m128 num = choose (big, set (-1.0f), choose (mid, _mm_sub_ps (a, one), a));
    const __m128 den = choose (big, a, choose (mid, _mm_add_ps (a, one), one));
    const __m128 u = _mm_div_ps (num, den);
    const __m128 baseHigh = choose (big, set (1.57079637f), _mm_and_ps (mid, set (0.785398185f)));
    const __m128 baseLow = choose (big, set (-4.37113883e-8f), _mm_and_ps (mid, set (-2.18556941e-8f)));

    const __m128 z = _mm_mul_ps (u, u);
    const __m128 z2 = _mm_mul_ps (z, z);
    const __m128 p = madd (z2, madd (z, set (8.05374449538e-2f), set (-1.38776856032e-1f)),
                           madd (z, set (1.99777106478e-1f), set (-3.33329491539e-1f)));
    const __m128 series = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (u, z), p), baseLow);
    return { _mm_xor_ps (_mm_add_ps (baseHigh, _mm_add_ps (u, series)), sign) };
#else
    return { { atan (x.v[0]), atan (x.v[1]), atan (x.v[2]), atan (x.v[3]) } };
#endif
}

// ln x for positive normal floats.
inline Float4 log4 (Float4 x) noexcept
{
#ifdef FRETWERK_FLOAT4_SSE2
    using namespace lanes;
    const auto l = logParts (x.v);
    // ln 2 = 0.693359375 - 2.12194440e-4, the first part exact in its products with e.
    const __m128 small = madd (l.e, set (-2.12194440e-4f), l.tail);
    return { madd (l.e, set (0.693359375f), _mm_add_ps (l.f, small)) };
#else
    return { { log (x.v[0]), log (x.v[1]), log (x.v[2]), log (x.v[3]) } };
#endif
}

// log10 x for positive normal floats: the parts of ln x times log10 e and log10 2, each split
// into a short exact part and a remainder, summed smallest first.
inline Float4 log10x4 (Float4 x) noexcept
{
#ifdef FRETWERK_FLOAT4_SSE2
    using namespace lanes;
    const auto l = logParts (x.v);
    constexpr float log10eHigh = 0.43359375f, log10eLow = 7.00731903251827651e-4f;
    constexpr float log10TwoHigh = 0.30078125f, log10TwoLow = 2.48745663981195214e-4f;
    __m128 z = _mm_mul_ps (l.tail, set (log10eLow));
    z = madd (l.f, set (log10eLow), z);
    z = madd (l.e, set (log10TwoLow), z);
    z = madd (l.tail, set (log10eHigh), z);
    z = madd (l.f, set (log10eHigh), z);
    return { madd (l.e, set (log10TwoHigh), z) };
#else
    return { { log10 (x.v[0]), log10 (x.v[1]), log10 (x.v[2]), log10 (x.v[3]) } };
#endif
}

// 10^y for results in the normal float range: n the nearest integer to y log2 10, r = y - n
// log10 2 (in two parts) with |r| <= 0.151, 10^r from a minimax polynomial of degree 6,
// 2^n added to the exponent field.
inline Float4 exp10x4 (Float4 y) noexcept
{
#ifdef FRETWERK_FLOAT4_SSE2
    using namespace lanes;
    const __m128 n = nearest (_mm_mul_ps (y.v, set (3.32192809488736f)));
    __m128 r = _mm_sub_ps (y.v, _mm_mul_ps (n, set (3.00781250e-1f)));
    r = _mm_sub_ps (r, _mm_mul_ps (n, set (2.48745663981195e-4f)));
    const __m128 r2 = _mm_mul_ps (r, r);
    const __m128 p01 = madd (r, set (2.063216740311022e-1f), set (5.420251702225484e-1f));
    const __m128 p23 = madd (r, set (1.171292686296281f), set (2.034649854009453f));
    const __m128 p45 = madd (r, set (2.650948748208892f), set (2.302585167056758f));
    const __m128 p = madd (r2, madd (r2, p01, p23), p45);
    const __m128 mantissa = madd (r, p, set (1.0f));
    const __m128i scale = _mm_slli_epi32 (_mm_cvttps_epi32 (n), 23);
    return { _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (mantissa), scale)) };
#else
    return { { exp10 (y.v[0]), exp10 (y.v[1]), exp10 (y.v[2]), exp10 (y.v[3]) } };
#endif
}

// sin x and cos x for |x| up to a few thousand (oscillator phases, turns of a draw).
inline Float4 sin4 (Float4 x) noexcept
{
#ifdef FRETWERK_FLOAT4_SSE2
    return { lanes::sinQuadrant (x.v, 0) };
#else
    return { { sin (x.v[0]), sin (x.v[1]), sin (x.v[2]), sin (x.v[3]) } };
#endif
}

inline Float4 cos4 (Float4 x) noexcept
{
#ifdef FRETWERK_FLOAT4_SSE2
    return { lanes::sinQuadrant (x.v, 1) };
#else
    return { { cos (x.v[0]), cos (x.v[1]), cos (x.v[2]), cos (x.v[3]) } };
#endif
}

// Square root, correctly rounded like sqrtf.
inline Float4 sqrt4 (Float4 x) noexcept
{
#ifdef FRETWERK_FLOAT4_SSE2
    return { _mm_sqrt_ps (x.v) };
#else
    return { { std::sqrt (x.v[0]), std::sqrt (x.v[1]), std::sqrt (x.v[2]), std::sqrt (x.v[3]) } };
#endif
}

// A kernel over count floats: whole groups of four straight from memory, the rest through a
// group padded with a harmless value (never stored).
template <typename Kernel>
inline void overGroups (const float* in, float* out, int count, Kernel&& kernel, float padding = 1.0f) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        kernel (Float4::load (in + i)).store (out + i);
    if (i < count)
    {
        float group[4] = { padding, padding, padding, padding };
        for (int k = 0; i + k < count; ++k)
            group[k] = in[i + k];
        kernel (Float4::load (group)).store (group);
        for (int k = 0; i + k < count; ++k)
            out[i + k] = group[k];
    }
}
} // namespace kernels
} // namespace dsp
