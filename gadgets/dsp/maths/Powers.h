#pragma once

#include "ViaDouble.h"

#include "../simd/Double2.h"

#include <cfloat>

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

namespace pairs
{
inline Double2 horner (Double2 q, Double2 x, double c) noexcept { return q * x + Double2::fill (c); }

// The steps of logDouble, lane by lane.
inline Double2 log (Double2 x) noexcept
{
    const Int2 sqrtHalfBits = Int2::fill (0x3fe6a09e667f3bcdll);
    const Int2 shifted = bitsOf (x) + Int2::fill (0x3ff0000000000000ll - 0x3fe6a09e667f3bcdll);
    const Double2 m = fromBits ((shifted & Int2::fill (0x000fffffffffffffll)) + sqrtHalfBits);
    const Double2 k = fromBits (shifted.shiftedRight<52>() | Int2::fill (0x4330000000000000ll))
                      - Double2::fill (4503599627370496.0 + 1023.0);
    const Double2 one = Double2::fill (1.0);
    const Double2 s = (m - one) / (m + one);
    const Double2 s2 = s * s;
    Double2 q = Double2::fill (1.0 / 19.0);
    q = horner (q, s2, 1.0 / 17.0);
    q = horner (q, s2, 1.0 / 15.0);
    q = horner (q, s2, 1.0 / 13.0);
    q = horner (q, s2, 1.0 / 11.0);
    q = horner (q, s2, 1.0 / 9.0);
    q = horner (q, s2, 1.0 / 7.0);
    q = horner (q, s2, 1.0 / 5.0);
    q = horner (q, s2, 1.0 / 3.0);
    const Double2 series = s + (s * s2) * q;
    return k * Double2::fill (ln2) + Double2::fill (2.0) * series;
}

// The steps of expDouble, lane by lane.
inline Double2 exp (Double2 t) noexcept
{
    const Double2 shift = Double2::fill (roundingShift);
    const Double2 shifted = t * Double2::fill (1.4426950408889634) + shift;
    const Double2 n = shifted - shift;
    const Double2 u = t - n * Double2::fill (ln2);
    Double2 p = Double2::fill (2.4876164022625968e-5);
    p = horner (p, u, 1.9915866926782682e-4);
    p = horner (p, u, 1.3888821677630363e-3);
    p = horner (p, u, 8.3332660979496144e-3);
    p = horner (p, u, 4.1666666890956999e-2);
    p = horner (p, u, 1.6666666891045777e-1);
    p = horner (p, u, 4.9999999999797934e-1);
    p = horner (p, u, 9.9999999997978517e-1);
    p = horner (p, u, 1.0);
    const Int2 scale = (bitsOf (shifted) + Int2::fill (1023)).shiftedLeft<52>();
    return p * fromBits (scale);
}
} // namespace pairs

// powBelowOne of two bases with one exponent.
inline void powBelowOnePair (float x0, float x1, float y, float& r0, float& r1) noexcept
{
    const Double2 x = Double2::ofFloats (x0, x1);
    const Mask2 normal = greaterOrEqual (x, Double2::fill ((double) FLT_MIN));
    const Double2 safe = select (normal, x, Double2::fill (1.0));
    const Double2 r = pairs::exp (Double2::fill ((double) y) * pairs::log (safe));
    keepWhere (normal, r).toFloats (r0, r1);
}

} // namespace kernels
} // namespace dsp
