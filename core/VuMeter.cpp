#include "VuMeter.h"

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

void SimpleVuMeter::process (const float* samples, int numSamples)
{
    if (! prepared)
        return;

    float env = peakEnvelope;
    if (peakAttack == 0.0f && numSamples >= 64)
    {
        // Each sample is one step of a chain, env = max (a, r env + (1 - r) a), so a long block
        // costs the chain's latency per sample. Steps of this form compose into one of the
        // same form, max (A, R x + B): the second half of the block is folded into such a
        // step while the first half runs, and both chains advance side by side. The result
        // differs from the sample-by-sample chain only by rounding. A NaN anywhere still
        // reaches the end and clears the envelope below.
        const int half = numSamples / 2;
        const float r = peakRelease, g = 1.0f - peakRelease;
        float A = 0.0f, R = 1.0f, B = 0.0f;   // the identity on non-negative values
        for (int i = 0; i < half; ++i)
        {
            const float a = std::abs (samples[i]);
            const float k = a > env ? peakAttack : peakRelease;
            env = k * env + (1.0f - k) * a;

            const float c = std::abs (samples[half + i]);
            const float b = g * c;
            const float t = r * A + b;
            A = c > t ? c : t;
            R = r * R;
            B = r * B + b;
        }
        for (int i = 2 * half; i < numSamples; ++i)
        {
            const float c = std::abs (samples[i]);
            const float b = g * c;
            const float t = r * A + b;
            A = c > t ? c : t;
            R = r * R;
            B = r * B + b;
        }
        const float t = R * env + B;
        env = A > t ? A : t;
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float a = std::abs (samples[i]);
            const float k = a > env ? peakAttack : peakRelease;
            env = k * env + (1.0f - k) * a;
        }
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
