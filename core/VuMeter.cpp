#include "VuMeter.h"

#include "gadgets/dsp/simd/Float4.h"

#include <cmath>

void SimpleVuMeter::prepare (double newSampleRate)
{
    AbstractVuMeterDSP::prepare (newSampleRate);
    peakAttack = 0.0f;
    peakRelease = std::exp (-314.15927f / sampleRate);
    prepared = true;
}

void SimpleVuMeter::reset()
{
    levelDb = -200.0f;
    peakEnvelope = 0.0f;
}

namespace
{
using dsp::Float4;

// One sample's step of the follower, on a non-negative envelope x and with a = |sample|, is
// max (a, r x + (1 - r) a): the attack is instant, so the envelope is either the new peak or
// the release toward it, whichever is larger. Steps of that form compose into one of the same
// form, max (A, R x + B). The block is cut into four quarters that are folded side by side, one
// per lane of a vector, and the four folded steps then advance the envelope in order. The
// result differs from the sample-by-sample chain only by rounding; a NaN or an infinity
// anywhere reaches B and with it the end of the block.
struct FoldedQuarters
{
    Float4 top = Float4::zero(), scale = Float4::fill (1.0f), offset = Float4::zero();

    FoldedQuarters (const float* samples, int quarter, float release) noexcept
    {
        const Float4 r = Float4::fill (release), g = Float4::fill (1.0f - release);
        const float* const q[4] = { samples, samples + quarter, samples + 2 * quarter, samples + 3 * quarter };
        for (int i = 0; i < quarter; i += 4)
        {
            // Four samples of each quarter, turned so that each vector holds one sample of
            // every quarter.
            Float4 c[4] = { Float4::load (q[0] + i), Float4::load (q[1] + i), Float4::load (q[2] + i), Float4::load (q[3] + i) };
            dsp::transpose (c[0], c[1], c[2], c[3]);
            for (const Float4 x : c)
            {
                const Float4 a = dsp::magnitude (x);
                const Float4 b = g * a;
                top = dsp::higherOf (a, r * top + b);
                scale = r * scale;
                offset = r * offset + b;
            }
        }
    }

    float advance (float env) const noexcept
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const float t = scale.lane (lane) * env + offset.lane (lane);
            const float a = top.lane (lane);
            env = a > t ? a : t;
        }
        return env;
    }
};
} // namespace

void SimpleVuMeter::process (const float* samples, int numSamples)
{
    if (! prepared)
        return;

    float env = peakEnvelope;
    int done = 0;
    if (peakAttack == 0.0f && numSamples >= 32)
    {
        // Sample by sample, the chain's latency is paid for every sample of the block.
        const int quarter = numSamples / 16 * 4;
        env = FoldedQuarters (samples, quarter, peakRelease).advance (env);
        done = 4 * quarter;
    }
    for (int i = done; i < numSamples; ++i)
    {
        const float a = std::abs (samples[i]);
        const float k = a > env ? peakAttack : peakRelease;
        env = k * env + (1.0f - k) * a;
    }

    // The input meter sees the host's samples as they come; one NaN or infinity would
    // otherwise stick in the envelope until the next prepare.
    if (std::abs (env) <= 1.0e-8f || ! std::isfinite (env))
        env = 0.0f;
    peakEnvelope = env;
}

void SimpleVuMeter::computeLevels()
{
    // Anything below the floor (-80 dBFS with the default -40) reads as "no signal".
    const float threshold = std::pow (10.0f, floorDb / 10.0f);
    const float env = peakEnvelope;
    levelDb = env < threshold ? -200.0f : 20.0f * std::log10 (env);
}
