#pragma once

#include "DspCommon.h"

namespace dsp
{
// A control position moved by the playing level and the oscillator, kept inside 0..1.
struct SweepPosition
{
    float envDepth = 0.0f;
    float lfoDepth = 0.0f;

    // The usual depth laws of the "Env" and "LFO" knobs: the envelope depth turns negative
    // below the middle so the level can close the sweep as well as open it.
    void setFromKnobs (float envKnob, float lfoKnob) noexcept
    {
        envDepth = envelopeDepth (envKnob);
        const float d = 1.0f - lfoKnob;
        lfoDepth = 1.0f - d * d;
    }

    static float envelopeDepth (float knob) noexcept
    {
        const float d = 2.0f * knob - 1.0f;
        return d * std::abs (d);
    }

    float position (float base, float envelope, float lfo) const noexcept
    {
        float pos = base + envelope * envDepth + lfo * lfoDepth;
        if (pos > 1.0f)
            pos = 1.0f;
        else if (pos < 0.0f)
            pos = 0.0f;
        return pos;
    }
};
} // namespace dsp
