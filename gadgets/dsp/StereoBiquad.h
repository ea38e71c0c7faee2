#pragma once

#include "BiquadPair.h"
#include "Lanes.h"

namespace dsp
{
// The coefficients of a second-order section (a0 = 1), as a design function returns them.
struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

// A second-order section run on both channels at once (BiquadPair), with its upkeep: one
// design in every lane, states cleared and flushed lane by lane.
struct StereoBiquad : BiquadPair
{
    void set (const BiquadCoefficients& c) noexcept
    {
        b0 = Float4::fill (c.b0);
        b1 = Float4::fill (c.b1);
        b2 = Float4::fill (c.b2);
        a1 = Float4::fill (c.a1);
        a2 = Float4::fill (c.a2);
    }

    void reset() noexcept { s1 = s2 = Float4::fill (0.0f); }
    void flush() noexcept { flushDenormal (s1); flushDenormal (s2); }
};
} // namespace dsp
