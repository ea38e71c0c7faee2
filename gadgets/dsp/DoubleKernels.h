#pragma once

#include "DspCommon.h"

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
} // namespace kernels
} // namespace dsp
