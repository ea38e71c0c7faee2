#pragma once

#include "DoubleKernels.h"

#include <cstdint>
#include <cstring>

namespace dsp
{
// Single-precision logarithm, cosine and arctangent in the manner of DoubleKernels.h: worked
// out in double precision to about 1e-14 and rounded once to float, so the result is the
// correctly rounded float but for arguments within a hair of a rounding boundary, where it may
// be one unit in the last place off. Branch-free inline arithmetic, so a loop over a stretch of
// samples vectorises.
namespace kernels
{
inline std::uint64_t bitsOf (double x) noexcept
{
    std::uint64_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

inline double fromBits (std::uint64_t b) noexcept
{
    double x;
    std::memcpy (&x, &b, sizeof (x));
    return x;
}

// ln x for a positive normal float x. x = 2^k m with m in [sqrt 1/2, sqrt 2): the bits of x
// shifted by the distance between the patterns of sqrt 1/2 and 1 carry k in their exponent
// field and m in their mantissa. Then ln m = 2 atanh s with s = (m - 1) / (m + 1), |s| below
// 0.1716, whose odd series up to s^19 leaves an error below 1e-15.
inline double logDouble (float x) noexcept
{
    constexpr std::uint64_t sqrtHalfBits = 0x3fe6a09e667f3bcdull;
    constexpr std::uint64_t oneBits = 0x3ff0000000000000ull;
    constexpr std::uint64_t mantissaMask = 0x000fffffffffffffull;

    const std::uint64_t shifted = bitsOf ((double) x) + (oneBits - sqrtHalfBits);
    const double m = fromBits ((shifted & mantissaMask) + sqrtHalfBits);
    // The exponent field (below 2^11) as a whole number in a double without an integer
    // conversion: placed in the low bits of 2^52, minus 2^52.
    const double k = fromBits ((shifted >> 52) | 0x4330000000000000ull) - (4503599627370496.0 + 1023.0);

    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double q = 1.0 / 19.0;
    q = q * s2 + 1.0 / 17.0;
    q = q * s2 + 1.0 / 15.0;
    q = q * s2 + 1.0 / 13.0;
    q = q * s2 + 1.0 / 11.0;
    q = q * s2 + 1.0 / 9.0;
    q = q * s2 + 1.0 / 7.0;
    q = q * s2 + 1.0 / 5.0;
    q = q * s2 + 1.0 / 3.0;
    return k * ln2 + 2.0 * (s + s * s2 * q);
}

// Natural logarithm of a positive normal float.
inline float log (float x) noexcept { return (float) logDouble (x); }

// Common logarithm of a positive normal float.
inline float log10 (float x) noexcept { return (float) (logDouble (x) * 0.4342944819032518); }

// cos x for x of moderate size: cos x = sin (x + pi / 2) = (-1)^k sin (x + pi / 2 - k pi) with
// k the nearest integer to x / pi + 1 / 2; the reduced argument lies in -pi/2..pi/2.
inline float cos (float x) noexcept
{
    const double xd = x;
    const double shifted = (xd * inversePiD + 0.5) + roundingShift;
    const double k = shifted - roundingShift;
    const double s = sinSeries ((xd - k * piD) + 0.5 * piD);
    return (float) fromBits (bitsOf (s) ^ (bitsOf (shifted) << 63));
}

// atan x for any float x. With a = |x|, the angle of a is taken relative to the nearest of
// 0, pi/8, pi/4, 3pi/8 and pi/2: atan a = c + atan u with u = (a cos c - sin c) / (a sin c +
// cos c), |u| <= tan (pi / 16) = 0.199, and the series of atan u up to u^21 is accurate to
// 5e-16. Infinite arguments give +-pi/2 like the library.
inline float atan (float x) noexcept
{
    constexpr double sin1 = 0.3826834323650898, cos1 = 0.9238795325112867;   // pi / 8
    constexpr double sin2 = 0.7071067811865476;                               // pi / 4
    const double a0 = x < 0.0f ? -(double) x : (double) x;
    const double a = a0 < 1.0e30 ? a0 : 1.0e30;

    const bool above1 = a > 0.19891236737965800;   // tan (pi / 16)
    const bool above2 = a > 0.66817863791929892;   // tan (3 pi / 16)
    const bool above3 = a > 1.4966057626654890;    // tan (5 pi / 16)
    const bool above4 = a > 5.0273394921258481;    // tan (7 pi / 16)

    double sc = above1 ? sin1 : 0.0, cc = above1 ? cos1 : 1.0, base = above1 ? 0.125 * piD : 0.0;
    sc = above2 ? sin2 : sc;
    cc = above2 ? sin2 : cc;
    base = above2 ? 0.25 * piD : base;
    sc = above3 ? cos1 : sc;
    cc = above3 ? sin1 : cc;
    base = above3 ? 0.375 * piD : base;
    sc = above4 ? 1.0 : sc;
    cc = above4 ? 0.0 : cc;
    base = above4 ? 0.5 * piD : base;

    const double u = (a * cc - sc) / (a * sc + cc);
    const double u2 = u * u;
    double q = -1.0 / 21.0;
    q = q * u2 + 1.0 / 19.0;
    q = q * u2 - 1.0 / 17.0;
    q = q * u2 + 1.0 / 15.0;
    q = q * u2 - 1.0 / 13.0;
    q = q * u2 + 1.0 / 11.0;
    q = q * u2 - 1.0 / 9.0;
    q = q * u2 + 1.0 / 7.0;
    q = q * u2 - 1.0 / 5.0;
    q = q * u2 + 1.0 / 3.0;
    const double r = base + (u - u * u2 * q);
    return (float) (x < 0.0f ? -r : r);
}
} // namespace kernels
} // namespace dsp
