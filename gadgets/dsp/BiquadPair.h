#pragma once

#include "simd/Float4.h"

namespace dsp
{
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
