#pragma once

#include "DspCommon.h"

namespace dsp
{
// First-order section from the bilinear transform, transposed direct form II.
struct OnePoleFilter
{
    float b0 = 0.0f, b1 = 0.0f, a1 = 0.0f;
    float s = 0.0f;

    // Prewarped tangent for a corner of piTimesFc / pi Hz. Gadgets that keep pi * fc as one
    // constant (9424.778 for 3 kHz) pass it directly so the product is not rounded twice.
    static float prewarp (float piTimesFc, float fs) noexcept { return std::tan (piTimesFc / fs); }

    void setLowpass (float t) noexcept
    {
        const float g = 1.0f / (t + 1.0f);
        a1 = (t - 1.0f) * g;
        b0 = b1 = g * t;
    }

    void setHighpass (float t) noexcept
    {
        const float g = 1.0f / (t + 1.0f);
        a1 = (t - 1.0f) * g;
        b0 = g;
        b1 = -g;
    }

    void setAllpass (float t) noexcept
    {
        const float g = 1.0f / (t + 1.0f);
        a1 = (t - 1.0f) * g;
        b0 = (1.0f - t) * g;
        b1 = (-1.0f - t) * g;
    }

    float processSample (float x) noexcept
    {
        const float y = b0 * x + s;
        s = b1 * x - a1 * y;
        return y;
    }

    void reset() noexcept          { s = 0.0f; }
    void flush() noexcept          { flushDenormal (s); }
};
} // namespace dsp
