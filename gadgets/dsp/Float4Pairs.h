#pragma once

#include "Float4.h"

namespace dsp
{
// A stereo pair (left, right) in the two lower lanes of a Float4, for recursions that run the
// same filter on both channels side by side. The upper lanes are loaded as 0 and stored
// nowhere. Each lane gets the same float operation as the scalar code, with or without SSE2.
#ifdef FRETWERK_FLOAT4_SSE2
inline Float4 loadPair (const float* p) noexcept
{
    return { _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p))) };
}

inline void storePair (Float4 x, float* p) noexcept
{
    _mm_storel_pi (reinterpret_cast<__m64*> (p), x.v);
}
#else
inline Float4 loadPair (const float* p) noexcept        { return { { p[0], p[1], 0.0f, 0.0f } }; }
inline void storePair (Float4 x, float* p) noexcept     { p[0] = x.v[0]; p[1] = x.v[1]; }
#endif

// Second-order section of transposed direct form II on both channels at once: the same
// coefficients in every lane, a state per lane.
struct BiquadPair
{
    Float4 b0, b1, b2, a1, a2;
    Float4 s1, s2;

    Float4 process (Float4 x) noexcept
    {
        const Float4 y = b0 * x + s1;
        s1 = b1 * x + s2 - a1 * y;
        s2 = b2 * x - a2 * y;
        return y;
    }
};
} // namespace dsp
