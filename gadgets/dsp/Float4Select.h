#pragma once

#include "Float4.h"

#include <cmath>

namespace dsp
{
// Division, magnitude, comparisons and lane-wise choice for Float4, so that a recursion with
// data-dependent cases (a sign, a knee) runs without branches. Each lane gets the same float
// operation with or without SSE2.
struct Mask4
{
#ifdef FRETWERK_FLOAT4_SSE2
    __m128 v;
#else
    bool v[4];
#endif
};

#ifdef FRETWERK_FLOAT4_SSE2
inline Float4 operator/ (Float4 a, Float4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
inline Float4 magnitude (Float4 a) noexcept           { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
inline Mask4 greaterThan (Float4 a, Float4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline Mask4 lessOrEqual (Float4 a, Float4 b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }
// Lanes of a where the mask is set, of b elsewhere.
inline Float4 select (Mask4 m, Float4 a, Float4 b) noexcept
{
    return { _mm_or_ps (_mm_and_ps (m.v, a.v), _mm_andnot_ps (m.v, b.v)) };
}
// Lanes of a where the mask is set, 0 elsewhere.
inline Float4 keepWhere (Mask4 m, Float4 a) noexcept { return { _mm_and_ps (m.v, a.v) }; }
#else
inline Float4 operator/ (Float4 a, Float4 b) noexcept
{
    return { { a.v[0] / b.v[0], a.v[1] / b.v[1], a.v[2] / b.v[2], a.v[3] / b.v[3] } };
}
inline Float4 magnitude (Float4 a) noexcept
{
    return { { std::abs (a.v[0]), std::abs (a.v[1]), std::abs (a.v[2]), std::abs (a.v[3]) } };
}
inline Mask4 greaterThan (Float4 a, Float4 b) noexcept
{
    return { { a.v[0] > b.v[0], a.v[1] > b.v[1], a.v[2] > b.v[2], a.v[3] > b.v[3] } };
}
inline Mask4 lessOrEqual (Float4 a, Float4 b) noexcept
{
    return { { a.v[0] <= b.v[0], a.v[1] <= b.v[1], a.v[2] <= b.v[2], a.v[3] <= b.v[3] } };
}
inline Float4 select (Mask4 m, Float4 a, Float4 b) noexcept
{
    return { { m.v[0] ? a.v[0] : b.v[0], m.v[1] ? a.v[1] : b.v[1], m.v[2] ? a.v[2] : b.v[2], m.v[3] ? a.v[3] : b.v[3] } };
}
inline Float4 keepWhere (Mask4 m, Float4 a) noexcept
{
    return select (m, a, Float4::fill (0.0f));
}
#endif
} // namespace dsp
