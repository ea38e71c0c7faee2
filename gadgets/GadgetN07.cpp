#include "GadgetN07.h"

#include "dsp/StateVariableFilter.h"

GadgetN07::GadgetN07()
    : Gadgets ("Vozid Ezuzo Zoved", 11, 4, { "Course", "Reson", "LFO", "Env" }, { 0.0f, 0.5f, 0.0f, 0.5f })
{
    description = "Some people like dogs, and some people like cats. That's why a Vozid Ezuzo zoved should have "
                  "been made for a long time for cat lovers playing guitar. This gadget is an attempt to transform "
                  "a joke into something usable. You may try to control the course knob with a MIDI pedal if you "
                  "have one.";

    for (size_t j = 0; j < (size_t) numFormants; ++j)
    {
        logStart[j] = std::log10 (startFormant[j]);
        logSpan[j] = std::log10 (endFormant[j]) - logStart[j];
    }
}

void GadgetN07::updateInternals()
{
    needsUpdate = false;
    const float rate = fs();

    // Damping 1 / 40^(2r - 1) with r from 0.3 to 1: about 4.37 (broad) down to 0.025 (a peak of 40).
    const float damping = 1.0f / std::pow (40.0f, (0.7f * control (1) + 0.3f) * 2.0f - 1.0f);
    k.fill (damping);

    basePosition = control (0);
    sweep.setFromKnobs (control (3), control (2));
    lfoRate = dsp::logInterpolate (0.1f, 10.0f, control (2));
    dsp::setSweepEnvelopeTimes (envelope, rate);
}

void GadgetN07::process (float* left, float* right, int n, float)
{
    if (! beginBlock())
        return;

    const float rate = fs();
    const float highestFormant = rate * highestFormantRatio;

    lfo.beginBlock (lfoRate, sampleRate);

    for (int i = 0; i < n; ++i)
    {
        const float inL = left[i];
        const float inR = right[i];

        const float e = envelope.processRms (inL, inR);
        const float b = sweep.position (basePosition, e, dsp::Lfo::sine (lfo.argument (i)));

        // The formants follow the level and the oscillator sample by sample, so the filters
        // are designed again for every sample.
        for (size_t j = 0; j < (size_t) numFormants; ++j)
        {
            float f = std::pow (10.0f, logSpan[j] * b + logStart[j]);
            if (f > highestFormant)
                f = highestFormant;
            g[j] = std::tan (f * dsp::pi / rate);
            h[j] = 1.0f / (g[j] * k[j] + 1.0f + g[j] * g[j]);
        }

        float outL = 0.0f, outR = 0.0f;
        for (size_t j = 0; j < (size_t) numFormants; ++j)
        {
            outL += dsp::StateVariableFilter::runStage (inL, g[j], k[j], h[j], leftA[j], leftB[j]).bp;
            outR += dsp::StateVariableFilter::runStage (inR, g[j], k[j], h[j], rightA[j], rightB[j]).bp;
        }

        left[i] = outL;
        right[i] = outR;
    }

    for (size_t j = 0; j < (size_t) numFormants; ++j)
    {
        dsp::flushDenormal (leftA[j]);
        dsp::flushDenormal (leftB[j]);
        dsp::flushDenormal (rightA[j]);
        dsp::flushDenormal (rightB[j]);
    }
    envelope.flush();
    lfo.endBlock (n);
}

void GadgetN07::reset()
{
    leftA.fill (0.0f);
    leftB.fill (0.0f);
    rightA.fill (0.0f);
    rightB.fill (0.0f);
    lfo.reset();
    envelope.reset();
}
