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
// form, max (A, R x + B), and applying first (A1, R1, B1) then (A2, R2, B2) is the step
// (max (A2, R2 A1 + B2), R2 R1, R2 B1 + B2), since R2 is never negative. The result differs
// from the sample-by-sample chain only by rounding; a NaN or an infinity anywhere reaches B
// and with it the end of the block.
struct Steps
{
    Float4 top, scale, offset;

    static Steps identity() noexcept { return { Float4::zero(), Float4::fill (1.0f), Float4::zero() }; }

    // Lane by lane: first these steps, then the later ones.
    Steps then (const Steps& later) const noexcept
    {
        return { dsp::higherOf (later.top, later.scale * top + later.offset), later.scale * scale,
                 later.scale * offset + later.offset };
    }

    // Neighbouring lanes composed: the steps of lanes 0-1, 2-3 of a, then those of b.
    static Steps pairs (const Steps& a, const Steps& b) noexcept
    {
        const Steps first { dsp::evenLanes (a.top, b.top), dsp::evenLanes (a.scale, b.scale), dsp::evenLanes (a.offset, b.offset) };
        const Steps second { dsp::oddLanes (a.top, b.top), dsp::oddLanes (a.scale, b.scale), dsp::oddLanes (a.offset, b.offset) };
        return first.then (second);
    }
};

// The block is cut into four parts that are folded side by side, one per lane of a vector;
// the four folded steps are then composed as a tree, neighbours first, so that applying them
// costs one step of latency, not four. (A second vector of parts would let two chains of folds
// overlap and take a third off a long block's cost, but not off a short block's, whose folds
// already overlap with the work around them: a block's cost per sample would then depend on
// its length.) Returns how many samples were folded into env.
int fold (const float* samples, int numSamples, float release, float& env) noexcept
{
    const int part = numSamples / 16 * 4;
    const Float4 r = Float4::fill (release), g = Float4::fill (1.0f - release);
    Steps s = Steps::identity();
    for (int i = 0; i < part; i += 4)
    {
        // Four samples of each part, turned so that each vector holds one sample of every part.
        const float* const p = samples + i;
        Float4 c[4] = { Float4::load (p), Float4::load (p + part), Float4::load (p + 2 * part), Float4::load (p + 3 * part) };
        dsp::transpose (c[0], c[1], c[2], c[3]);
        for (const Float4 x : c)
        {
            const Float4 a = dsp::magnitude (x);
            s = s.then ({ a, r, g * a });
        }
    }

    // Parts 0-1 and 2-3, then 0-3 in lane 0.
    const Steps halves = Steps::pairs (s, s);
    const Steps all = Steps::pairs (halves, halves);
    const float t = all.scale.first() * env + all.offset.first();
    env = all.top.first() > t ? all.top.first() : t;
    return 4 * part;
}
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
        done = fold (samples, numSamples, peakRelease, env);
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
