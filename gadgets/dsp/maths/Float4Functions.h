#pragma once

#include "../simd/Float4.h"

namespace dsp
{
// Arctangent, natural and common logarithm, power of ten, sine and cosine of four floats at
// once, worked out in single precision: branch-free range reductions with lane-wise choices,
// short polynomials evaluated in pairs of terms (so the multiplications overlap) and integer
// operations on the bit patterns for powers of two. Each result lies within two units in the
// last place of the double-precision function rounded to float (measured over the argument
// ranges the gadgets use, see the tests), which is as close as the library's float functions
// come.
namespace kernels
{
namespace lanes
{
inline Float4 set (float x) noexcept { return Float4::fill (x); }
inline Float4 madd (Float4 a, Float4 b, Float4 c) noexcept { return a * b + c; }

// Nearest integer (ties to even) of |x| < 2^22, as a float: 1.5 * 2^23 pushes the fraction out.
inline Float4 nearest (Float4 x) noexcept
{
    const Float4 shift = set (12582912.0f);
    return (x + shift) - shift;
}

// sin and cos of r for |r| <= pi / 4: odd and even minimax polynomials of degree 7 and 8.
inline Float4 sinCore (Float4 r, Float4 r2) noexcept
{
    const Float4 r4 = r2 * r2;
    const Float4 low = madd (r2, set (8.3321608736e-3f), set (-1.6666654611e-1f));
    const Float4 q = madd (r4, set (-1.9515295891e-4f), low);
    return madd (r * r2, q, r);
}

inline Float4 cosCore (Float4 r2) noexcept
{
    const Float4 r4 = r2 * r2;
    const Float4 low = madd (r2, set (-1.388731625493765e-3f), set (4.166664568298827e-2f));
    const Float4 q = madd (r4, set (2.443315711809948e-5f), low);
    return ((r4 * q) - (r2 * set (0.5f))) + set (1.0f);
}

// x - j pi / 2 for whole j, with pi / 2 in three parts, the first two short enough that their
// products with j are exact.
inline Float4 reduceByQuarterTurns (Float4 x, Float4 j) noexcept
{
    Float4 r = x - j * set (1.5703125f);
    r = r - j * set (4.837512969970703125e-4f);
    return r - j * set (7.54978995489188216e-8f);
}

// sin (x + quarter pi / 2) for |x| up to a few thousand: with j the nearest integer to
// x / (pi / 2), r = x - j pi / 2 lies in -pi/4..pi/4, and quadrant (j + quarter) mod 4 picks
// sin r, cos r, -sin r or -cos r.
inline Float4 sinQuadrant (Float4 x, int quarter) noexcept
{
    const Float4 j = nearest (x * set (0.63661977f));
    const Float4 r = reduceByQuarterTurns (x, j);
    const Float4 r2 = r * r;

    const Int4 q = truncated (j) + Int4::fill (quarter);
    const Mask4 odd = equal (q & Int4::fill (1), Int4::fill (1));
    const Float4 sign = fromBits ((q & Int4::fill (2)).shiftedLeft<30>());
    return select (odd, cosCore (r2), sinCore (r, r2)) ^ sign;
}

// For a positive normal x, as its bits give it: x = 2^e0 m0 with m0 in [1/2, 1), and where
// m0 lies below sqrt 1/2 (there m0 is doubled and e0 lowered by one).
struct RawExponent
{
    Float4 m0, e0;
    Mask4 low;
};

inline RawExponent rawExponent (Float4 x) noexcept
{
    const Int4 bits = bitsOf (x);
    const Float4 m0 = fromBits ((bits & Int4::fill (0x007fffff)) | Int4::fill (0x3f000000));
    const Float4 e0 = toFloat (bits.shiftedRight<23>() - Int4::fill (126));
    return { m0, e0, lessThan (m0, set (0.707106781186547524f)) };
}

// x = 2^e m with m in [sqrt 1/2, sqrt 2), as m and e.
struct Exponent
{
    Float4 m, e;
};

inline Exponent splitExponent (Float4 x) noexcept
{
    const auto [m0, e0, low] = rawExponent (x);
    return { m0 + keepWhere (low, m0), e0 - keepWhere (low, set (1.0f)) };
}

// f = m - 1 exactly, and the tail of ln (1 + f) beyond f - f^2 / 2 as f^3 P(f) (minimax,
// degree 8). Returns f, f^2 / 2 subtracted tail and e, for the caller to sum in the order its
// base needs.
struct LogParts
{
    Float4 f, tail, e;
};

inline LogParts logParts (Float4 x) noexcept
{
    const auto [m0, e0, low] = rawExponent (x);
    const Float4 e = e0 - keepWhere (low, set (1.0f));
    const Float4 f = (m0 - set (1.0f)) + keepWhere (low, m0);

    const Float4 f2 = f * f;
    const Float4 f4 = f2 * f2;
    const Float4 p01 = madd (f, set (-2.4999993993e-1f), set (3.3333331174e-1f));
    const Float4 p23 = madd (f, set (-1.6668057665e-1f), set (2.0000714765e-1f));
    const Float4 p45 = madd (f, set (-1.2420140846e-1f), set (1.4249322787e-1f));
    const Float4 p67 = madd (f, set (-1.1514610310e-1f), set (1.1676998740e-1f));
    const Float4 poly = madd (f4, madd (f2, madd (f2, set (7.0376836292e-2f), p67), p45), madd (f2, p23, p01));
    const Float4 tail = ((f * f2) * poly) - (f2 * set (0.5f));
    return { f, tail, e };
}
} // namespace lanes

// atan x for any float x: a = |x| above tan (3 pi / 8) is taken as pi/2 + atan (-1/a), above
// tan (pi / 8) as pi/4 + atan ((a - 1) / (a + 1)), so the polynomial (minimax, odd, degree 9)
// sees |u| <= tan (pi / 8). The offsets are added in two parts, their float value first and
// the remainder with the polynomial.
inline Float4 atan4 (Float4 x) noexcept
{
    using namespace lanes;
    const Float4 signBit = set (-0.0f);
    const Float4 sign = x & signBit;
    const Float4 a = andNot (signBit, x);
    const Mask4 big = greaterThan (a, set (2.414213562373095f));
    const Mask4 mid = greaterThan (a, set (0.4142135623730950f));
    const Float4 one = set (1.0f);

    const Float4 num = select (big, set (-1.0f), select (mid, a - one, a));
    const Float4 den = select (big, a, select (mid, a + one, one));
    const Float4 u = num / den;
    const Float4 baseHigh = select (big, set (1.57079637f), keepWhere (mid, set (0.785398185f)));
    const Float4 baseLow = select (big, set (-4.37113883e-8f), keepWhere (mid, set (-2.18556941e-8f)));

    const Float4 z = u * u;
    const Float4 z2 = z * z;
    const Float4 p = madd (z2, madd (z, set (8.05374449538e-2f), set (-1.38776856032e-1f)),
                           madd (z, set (1.99777106478e-1f), set (-3.33329491539e-1f)));
    const Float4 series = ((u * z) * p) + baseLow;
    return (baseHigh + (u + series)) ^ sign;
}

// ln x for positive normal floats.
inline Float4 log4 (Float4 x) noexcept
{
    using namespace lanes;
    const auto l = logParts (x);
    // ln 2 = 0.693359375 - 2.12194440e-4, the first part exact in its products with e.
    const Float4 small = madd (l.e, set (-2.12194440e-4f), l.tail);
    return madd (l.e, set (0.693359375f), l.f + small);
}

// log10 x for positive normal floats: the parts of ln x times log10 e and log10 2, each split
// into a short exact part and a remainder, summed smallest first.
inline Float4 log10x4 (Float4 x) noexcept
{
    using namespace lanes;
    const auto l = logParts (x);
    constexpr float log10eHigh = 0.43359375f, log10eLow = 7.00731903251827651e-4f;
    constexpr float log10TwoHigh = 0.30078125f, log10TwoLow = 2.48745663981195214e-4f;
    Float4 z = l.tail * set (log10eLow);
    z = madd (l.f, set (log10eLow), z);
    z = madd (l.e, set (log10TwoLow), z);
    z = madd (l.tail, set (log10eHigh), z);
    z = madd (l.f, set (log10eHigh), z);
    return madd (l.e, set (log10TwoHigh), z);
}

// 10^y for results in the normal float range: n the nearest integer to y log2 10, r = y - n
// log10 2 (in two parts) with |r| <= 0.151, 10^r from a minimax polynomial of degree 6,
// 2^n added to the exponent field.
inline Float4 exp10x4 (Float4 y) noexcept
{
    using namespace lanes;
    const Float4 n = nearest (y * set (3.32192809488736f));
    Float4 r = y - n * set (3.00781250e-1f);
    r = r - n * set (2.48745663981195e-4f);
    const Float4 r2 = r * r;
    const Float4 p01 = madd (r, set (2.063216740311022e-1f), set (5.420251702225484e-1f));
    const Float4 p23 = madd (r, set (1.171292686296281f), set (2.034649854009453f));
    const Float4 p45 = madd (r, set (2.650948748208892f), set (2.302585167056758f));
    const Float4 p = madd (r2, madd (r2, p01, p23), p45);
    const Float4 mantissa = madd (r, p, set (1.0f));
    return fromBits (bitsOf (mantissa) + truncated (n).shiftedLeft<23>());
}

// sin x and cos x for |x| up to a few thousand (oscillator phases, turns of a draw).
inline Float4 sin4 (Float4 x) noexcept { return lanes::sinQuadrant (x, 0); }
inline Float4 cos4 (Float4 x) noexcept { return lanes::sinQuadrant (x, 1); }

// tan x for 0 <= x < 3 pi / 4 (the prewarp of a frequency below half the sample rate): x is
// reduced by the nearest multiple j of pi / 2 (j is 0 or 1 here) to r in -pi/4..pi/4, and
// tan x is sin r / cos r, or -cos r / sin r past pi / 4. Sine and cosine each lie within two
// units in the last place, so the quotient stays within about five.
inline Float4 tan4 (Float4 x) noexcept
{
    using namespace lanes;
    const Float4 j = nearest (x * set (0.63661977f));
    const Float4 r = reduceByQuarterTurns (x, j);
    const Float4 r2 = r * r;
    const Float4 s = sinCore (r, r2);
    const Float4 c = cosCore (r2);
    const Mask4 past = greaterThan (j, Float4::zero());
    const Float4 num = select (past, c ^ set (-0.0f), s);
    const Float4 den = select (past, s, c);
    return num / den;
}

// Square root, correctly rounded like sqrtf.
inline Float4 sqrt4 (Float4 x) noexcept { return sqrt (x); }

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
