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
    for (int i = 0; i < numSamples; ++i)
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
