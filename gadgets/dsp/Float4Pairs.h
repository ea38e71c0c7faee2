#pragma once

#include "Float4.h"

#include <cstring>

namespace dsp
{
// A stereo pair (left, right) in the two lower lanes of a Float4, for recursions that run the
// same filter on both channels side by side. The upper lanes are loaded as 0 and stored
// nowhere. Each lane gets the same float operation as the scalar code, with or without SSE2.
#ifdef FRETWERK_FLOAT4_SSE2
// Two floats need not sit on an 8-byte boundary: they move through a double by memcpy, which
// the compiler turns into one 8-byte load or store.
inline Float4 loadPair (const float* p) noexcept
{
    double both;
    std::memcpy (&both, p, sizeof (both));
    return { _mm_castpd_ps (_mm_set_sd (both)) };
}

inline void storePair (Float4 x, float* p) noexcept
{
    const double both = _mm_cvtsd_f64 (_mm_castps_pd (x.v));
    std::memcpy (p, &both, sizeof (both));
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
