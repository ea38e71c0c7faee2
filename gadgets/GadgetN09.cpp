#include "GadgetN09.h"
#include "WideLoopsBuild.h"

GadgetN09::GadgetN09()
    : WideLoops ("Zuzeza", 10, 3, { "Rate", "Thresh.", "Release", "" }, { 0.5f, 0.5f, 0.7f, 0.5f })
{
    description = "The Zuzeza is an effect made to cut the sound from your guitar at the rate you choose, like a "
                  "noise gate put in the hands of your kids while you are playing. Turn the rate up and dig in, "
                  "and you get the stuttering, machine-gun chops that a few adventurous lead players made their "
                  "own.";
}

void GadgetN09::updateInternals()
{
    needsUpdate = false;
    const float sr = fs();

    envelope.attack = envelope.detector = dsp::smoothingCoefficient (sr, 5.0f);   // 200 Hz
    const float release = control (2);
    envelope.release = dsp::smoothingCoefficient (sr, release * release * release * 450.0f + 50.0f);

    // Threshold from -60 dB (power) at 0 to 0 dB at 1; the ratio steepens from 5 to 10 with it.
    const float thresh = control (1);
    const float g = 1.0f - thresh;
    expander.set (std::pow (10.0f, ((1.0f - g * g) * 60.0f - 60.0f) / 10.0f), thresh * thresh * 5.0f + 5.0f);

    gainSmoother.setLowpass (std::tan ((1.0f / sr) * 62.831856f));

    rate = std::pow (200.0f, control (0) * 2.0f - 1.0f);
    increment = (float) ((double) (rate * dsp::twoPi) / sampleRate);
}

void GadgetN09::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    // The detector hears the guitar as it was before the slot's input gain, so turning that
    // gain up makes the chops louder without moving the threshold.
    const float k = 1.0f / inputGain.load();
    const bool oscillatorRuns = control (0) > 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const float inL = left[i];
        const float inR = right[i];

        // |(R + L) * 0.5 * k|: halving is exact, so the follower's own halving of (R + L) * k
        // gives the same value.
        const float e = envelope.processPower ((inR + inL) * k, 0.0f);

        if (phase > (double) dsp::twoPi)
            phase -= (double) dsp::twoPi;

        float gain = expander.gain (e);
        if (oscillatorRuns && phase > (double) dsp::pi)
            gain = 1.0f;   // second half of the period: the gate stands open
        phase += (double) increment;

        const float m = gainSmoother.processSample (gain);
        left[i] = m * inL;
        right[i] = m * inR;
    }

    envelope.flush();
    gainSmoother.flush();
}

void GadgetN09::reset()
{
    envelope.reset();
    gainSmoother.reset();
    phase = 0.0;
}

template class WideLoops<GadgetN09>;
