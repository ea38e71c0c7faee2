#pragma once

#include "OnePoleFilter.h"

namespace dsp
{
// One knob that tilts the sound: a lowpass closing from 20 kHz to 100 Hz below the middle,
// a highpass opening from 20 Hz to 8 kHz above it. Near the middle it is almost neutral.
struct ToneControl
{
    OnePoleFilter filter;

    static float cornerFrequency (float knob) noexcept
    {
        if (knob > 0.5f)
        {
            const float x = 2.0f * knob - 1.0f;
            return x * x * x * 7980.0f + 20.0f;
        }
        const float x = 2.0f * knob;
        return x * x * x * 19900.0f + 100.0f;
    }

    void set (float knob, float fs) noexcept
    {
        const float t = OnePoleFilter::prewarp (pi * cornerFrequency (knob), fs);
        if (knob > 0.5f)
            filter.setHighpass (t);
        else
            filter.setLowpass (t);
    }

    float processSample (float x) noexcept { return filter.processSample (x); }
    void reset() noexcept                  { filter.reset(); }
    void flush() noexcept                  { filter.flush(); }
};
} // namespace dsp
