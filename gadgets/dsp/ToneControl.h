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

    // A corner past half the sample rate would fold the prewarp tangent over and make the
    // filter unstable. At rates below about 41 kHz the top of the range is therefore held just
    // below half the rate; at 44.1 kHz and above the limit never acts.
    static constexpr float highestCornerRatio = 0.49f;

    void set (float knob, float fs) noexcept
    {
        float fc = cornerFrequency (knob);
        if (fc > highestCornerRatio * fs)
            fc = highestCornerRatio * fs;
        const float t = OnePoleFilter::prewarp (pi * fc, fs);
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
