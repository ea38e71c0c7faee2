#pragma once

#include "Float4Functions.h"

namespace dsp
{
// The two halves of a Box-Muller deviate, four lanes at once, for noise that is mixed in far
// below the signal: a relative error of a few parts in a million in a deviate lies more than
// 100 dB under what it is added to, so these are short series instead of the full-accuracy
// kernels (the tests measure the error).
namespace kernels
{
// sqrt (-2 ln u) for 0 < u < 1. With u = 2^e m, m in [sqrt 1/2, sqrt 2) and s = (m - 1) / (m + 1),
// ln m = 2 (s + s^3 / 3 + s^5 / 5 + ...) with |s| <= 0.172; three terms, the last coefficient
// raised a little to stand in for the rest, leave a relative error below 2e-6.
inline Float4 gaussRadius4 (Float4 u) noexcept
{
    using namespace lanes;
    const auto [m, e] = splitExponent (u);
    const Float4 one = set (1.0f);
    const Float4 s = (m - one) / (m + one);
    const Float4 z = s * s;
    // -2 ln m, then -2 ln 2 for each power of two.
    const Float4 series = s * madd (z, madd (z, set (-0.8084f), set (-1.3333333f)), set (-4.0f));
    return sqrt (madd (e, set (-1.38629436f), series));
}

// cos (2 pi v) for 0 <= v < 1: folded to t = v or v - 1 in -1/2..1/2, cos (2 pi t) = sin (2 pi w)
// with w = 1/4 - |t| in -1/4..1/4, whose Taylor series to the ninth power is off by at most
// (pi / 2)^11 / 11! = 3.6e-6.
inline Float4 cosTurn4 (Float4 v) noexcept
{
    using namespace lanes;
    const Mask4 upper = greaterOrEqual (v, set (0.5f));
    const Float4 t = v - keepWhere (upper, set (1.0f));
    const Float4 w = set (0.25f) - magnitude (t);
    const Float4 w2 = w * w;
    const Float4 w4 = w2 * w2;
    const Float4 p01 = madd (w2, set (-41.3417022f), set (6.28318531f));
    const Float4 p23 = madd (w2, set (-76.7058598f), set (81.6052493f));
    const Float4 p = madd (w4, madd (w4, set (42.0586939f), p23), p01);
    return w * p;
}
} // namespace kernels
} // namespace dsp
