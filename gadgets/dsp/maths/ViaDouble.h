#pragma once

#include "../DspCommon.h"

#include <cstdint>
#include <cstring>

namespace dsp
{
// Single-precision sine, tangent and power of ten, worked out in double precision and rounded
// once to float. The approximations are accurate to about 1e-12, far below the 6e-8 step of a
// float, so the result is the correctly rounded float except for a value within 1e-12 of a
// rounding boundary, where it may be one unit in the last place off. (The library's float
// functions are themselves off by one unit now and then: in a few percent of arguments for
// tanf.) Unlike the library calls they are plain inline arithmetic without branches, so a
// loop over a block of samples vectorises (two doubles per SSE2 register) and the gadgets can
// afford them every sample.
namespace kernels
{
constexpr double roundingShift = 6755399441055744.0;   // 1.5 * 2^52: adding it rounds to an integer
constexpr double piD = 3.141592653589793;
constexpr double inversePiD = 0.3183098861837907;
constexpr double log2Of10 = 3.321928094887362;
constexpr double ln2 = 0.6931471805599453;

inline double nearestInteger (double x) noexcept { return (x + roundingShift) - roundingShift; }

// sin r for |r| <= pi / 2: odd Taylor series up to r^17 (error below 5e-14).
inline double sinSeries (double r) noexcept
{
    const double r2 = r * r;
    double q = 1.0 / 355687428096000.0;
    q = q * r2 - 1.0 / 1307674368000.0;
    q = q * r2 + 1.0 / 6227020800.0;
    q = q * r2 - 1.0 / 39916800.0;
    q = q * r2 + 1.0 / 362880.0;
    q = q * r2 - 1.0 / 5040.0;
    q = q * r2 + 1.0 / 120.0;
    q = q * r2 - 1.0 / 6.0;
    return r + r * r2 * q;
}

// sin x for any x of moderate size (oscillator phases stay within a few periods): with k the
// nearest integer to x / pi, sin x = (-1)^k sin (x - k pi), and x - k pi lies in -pi/2..pi/2.
// The sign comes from the lowest bit of k, so the loop needs no branch.
inline float sin (float x) noexcept
{
    const double xd = x;
    const double shifted = xd * inversePiD + roundingShift;
    const double k = shifted - roundingShift;
    const double s = sinSeries (xd - k * piD);

    std::uint64_t kBits, sBits;
    std::memcpy (&kBits, &shifted, sizeof (kBits));
    std::memcpy (&sBits, &s, sizeof (sBits));
    sBits ^= kBits << 63;
    double result;
    std::memcpy (&result, &sBits, sizeof (result));
    return (float) result;
}

// tan x for 0 <= x < pi / 2 (the prewarp of a frequency below half the sample rate): the
// eighth convergent of the continued fraction tan x = x / (1 - x^2 / (3 - x^2 / (5 - ...))),
// x P(x^2) / Q(x^2) with whole-number coefficients. Its relative error stays below 2e-13 up
// to x = 1.414 (0.45 of the sample rate) and below 1e-11 up to 1.5.
inline float tan (float x) noexcept
{
    const double xd = x;
    const double s = xd * xd;
    const double p = (((s - 990.0) * s + 135135.0) * s - 4729725.0) * s + 34459425.0;
    const double q = (((45.0 * s - 13860.0) * s + 945945.0) * s - 16216200.0) * s + 34459425.0;
    return (float) (xd * p / q);
}

// e^u for |u| <= ln 2 / 2: a degree-8 polynomial fitted at the Chebyshev nodes of that
// interval (error below 1e-12).
inline double expOfReduced (double u) noexcept
{
    double p = 2.4876164022625968e-5;
    p = p * u + 1.9915866926782682e-4;
    p = p * u + 1.3888821677630363e-3;
    p = p * u + 8.3332660979496144e-3;
    p = p * u + 4.1666666890956999e-2;
    p = p * u + 1.6666666891045777e-1;
    p = p * u + 4.9999999999797934e-1;
    p = p * u + 9.9999999997978517e-1;
    return p * u + 1.0;
}

// 10^y as 2^n e^u with n the nearest integer to y log2 10 and |u| <= ln 2 / 2.
// For results in the normal float range.
inline float exp10 (float y) noexcept
{
    const double t = (double) y * log2Of10;
    const double shifted = t + roundingShift;
    const double n = shifted - roundingShift;
    const double u = (t - n) * ln2;
    const double p = expOfReduced (u);

    // The low bits of the shifted sum hold n; n + 1023 placed in the exponent field is 2^n.
    std::uint64_t bits;
    std::memcpy (&bits, &shifted, sizeof (bits));
    bits = (bits + 1023u) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return (float) (p * scale);
}

// Single-precision logarithm, cosine and arctangent in the manner of those above: worked
// out in double precision to about 1e-14 and rounded once to float, so the result is the
// correctly rounded float but for arguments within a hair of a rounding boundary, where it may
// be one unit in the last place off. Branch-free inline arithmetic, so a loop over a stretch of
// samples vectorises.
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
