#pragma once

#include "Float4Kernels.h"

namespace dsp
{
namespace kernels
{
// tan x of four floats for 0 <= x < 3 pi / 4 (the prewarp of a frequency below half the
// sample rate), in single precision: x is reduced by the nearest multiple j of pi / 2 (j is 0
// or 1 here) to r in -pi/4..pi/4, and tan x is sin r / cos r, or -cos r / sin r past pi / 4.
// Sine and cosine each lie within two units in the last place, so the quotient stays within
// about five. Without SSE2 every lane runs the scalar double-precision tangent.
inline Float4 tan4 (Float4 x) noexcept
{
#ifdef FRETWERK_FLOAT4_SSE2
    using namespace lanes;
    const __m128 j = nearest (_mm_mul_ps (x.v, set (0.63661977f)));
    __m128 r = _mm_sub_ps (x.v, _mm_mul_ps (j, set (1.5703125f)));
    r = _mm_sub_ps (r, _mm_mul_ps (j, set (4.837512969970703125e-4f)));
    r = _mm_sub_ps (r, _mm_mul_ps (j, set (7.54978995489188216e-8f)));
    const __m128 r2 = _mm_mul_ps (r, r);
    const __m128 s = sinCore (r, r2);
    const __m128 c = cosCore (r2);
    const __m128 past = _mm_cmpgt_ps (j, _mm_setzero_ps());
    const __m128 num = choose (past, _mm_xor_ps (c, set (-0.0f)), s);
    const __m128 den = choose (past, s, c);
    return { _mm_div_ps (num, den) };
#else
    return { { tan (x.v[0]), tan (x.v[1]), tan (x.v[2]), tan (x.v[3]) } };
#endif
}
} // namespace kernels
} // namespace dsp
