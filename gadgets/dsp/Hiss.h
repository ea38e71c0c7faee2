#pragma once

#include "BiquadPair.h"
#include "simd/Float4.h"
#include "maths/BoxMuller4.h"
#include "Lanes.h"

#include <type_traits>

namespace dsp
{
// Gaussian deviates from pairs of uniform draws in 0..1 (Box-Muller): sqrt (-2 ln u) cos (2 pi v),
// four at a time, n a multiple of four. The short kernels of maths/BoxMuller4.h serve noise that is
// mixed in far below the signal. A draw of exactly 0, whose logarithm is not finite, counts as
// the generator's smallest step (2^-32).
inline void gaussianDeviates (const float* u, const float* v, float* out, int n) noexcept
{
    const Float4 smallest = Float4::fill (2.3283064e-10f);
    for (int i = 0; i < n; i += 4)
    {
        const Float4 r = Float4::load (u + i);
        const Float4 radius = kernels::gaussRadius4 (select (lessOrEqual (r, Float4::fill (0.0f)), smallest, r));
        (radius * kernels::cosTurn4 (Float4::load (v + i))).store (out + i);
    }
}

// Pink noise from white: three leaky integrators with poles spread over the audio band plus
// a share of the white input add up to a slope of about -3 dB per octave. Over one channel or
// the lanes of a Float4.
template <typename Lane>
struct PinkNoise
{
    Lane c0 {}, c1 {}, c2 {};

    Lane processSample (Lane white) noexcept
    {
        c0 = white * everyLane<Lane> (0.099046f) + c0 * everyLane<Lane> (0.99765f);
        c1 = white * everyLane<Lane> (0.2965164f) + c1 * everyLane<Lane> (0.963f);
        c2 = white * everyLane<Lane> (1.0526913f) + c2 * everyLane<Lane> (0.57f);
        return c1 + c0 + c2 + white * everyLane<Lane> (0.1848f);
    }

    // n stereo pairs (left, right) one after another, both channels at once in the lower
    // lanes (in and out may be the same). The states are held in registers meanwhile.
    void processPairs (const float* in, float* out, int n) noexcept
    {
        static_assert (std::is_same<Lane, Float4>::value, "pairs are worked in the lanes of a Float4");
        auto held = *this;
        for (int i = 0; i < n; ++i)
            storePair (held.processSample (loadPair (in + 2 * i)), out + 2 * i);
        *this = held;
    }

    void reset() noexcept { c0 = c1 = c2 = everyLane<Lane> (0.0f); }
};
} // namespace dsp
