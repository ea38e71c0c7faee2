#pragma once

#include "DspCommon.h"

namespace dsp
{
// Block-based phase accumulator. The phase advances once per block and is wrapped lazily
// inside the next block, so the waveform does not depend on how the host splits the audio.
struct Lfo
{
    float phase = 0.0f;
    float increment = 0.0f;

    void beginBlock (float frequency, double fs) noexcept
    {
        increment = (float) ((double) (frequency * twoPi) / fs);
    }

    // Oscillator argument for sample i of the block, wrapping the phase when it passes 2 pi.
    float argument (int i) noexcept
    {
        const float offset = (float) i * increment;
        if (phase + offset > twoPi)
            phase -= twoPi;
        return offset + phase;
    }

    // The arguments of samples first .. first + count - 1 of the block, the phase held in a
    // register meanwhile.
    void arguments (int first, int count, float* out) noexcept
    {
        float p = phase;
        for (int i = 0; i < count; ++i)
        {
            const float offset = (float) (first + i) * increment;
            if (p + offset > twoPi)
                p -= twoPi;
            out[i] = offset + p;
        }
        phase = p;
    }

    void endBlock (int numSamples) noexcept { phase = phase + (float) numSamples * increment; }
    void reset() noexcept                   { phase = 0.0f; }

    static float sine (float theta) noexcept { return std::sin (theta); }

    // -1 at 0, +1 at pi, back to -1 at 2 pi.
    static float triangle (float theta) noexcept
    {
        return theta < pi ? 2.0f * theta / pi - 1.0f : -2.0f * theta / pi + 3.0f;
    }
};

// A phase that advances by a step each sample and wraps once when it passes 2 pi (steps stay
// far below 2 pi).
inline float advancePhase (float phase, float step) noexcept
{
    phase = phase + step;
    if (phase > twoPi)
        phase -= twoPi;
    return phase;
}
} // namespace dsp
