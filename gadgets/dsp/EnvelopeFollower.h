#pragma once

#include "DspCommon.h"

namespace dsp
{
// Level detector of the stereo input: a fast squared-level detector followed by an
// attack/release smoother. The power form follows x^2, the RMS form |x|.
struct EnvelopeFollower
{
    float detector = 0.0f;   // m: weight of the new squared input
    float attack = 0.0f;     // a
    float release = 0.0f;    // r
    float p = 0.0f;          // detector state
    float e = 0.0f;          // envelope

    static float level (float left, float right) noexcept { return std::abs ((left + right) * 0.5f); }

    // The detector alone: its new power. With smooth below, the two halves serve loops that
    // run them in different passes over a stretch of samples.
    float detect (float left, float right) noexcept
    {
        const float x = level (left, right);
        p = detector * (x * x) + (1.0f - detector) * p;
        return p;
    }

    float processPower (float left, float right) noexcept
    {
        return smooth (detect (left, right));
    }

    float processRms (float left, float right) noexcept
    {
        return smooth (std::sqrt (detect (left, right)));
    }

    void reset() noexcept { p = e = 0.0f; }
    void flush() noexcept { flushDenormal (p); flushDenormal (e); }

    // The attack/release smoother of a level.
    float smooth (float v) noexcept
    {
        const float c = v > e ? attack : release;
        e = (1.0f - c) * v + c * e;
        return e;
    }
};

// Peak detector of the stereo input: it jumps to a louder level at once and falls back
// exponentially, release being the weight of the value held.
struct PeakFollower
{
    float release = 0.0f;
    float value = 0.0f;

    float process (float left, float right) noexcept
    {
        float x = std::abs (left + right) * 0.5f;
        if (! (x > value))
            x = (1.0f - release) * x + release * value;
        value = x;
        return x;
    }

    void reset() noexcept { value = 0.0f; }
    void flush() noexcept { flushDenormal (value); }
};

// Downward expander: below the threshold T (a power ratio) the gain falls as the
// (R - 1) / 2 power of e / T, which is R - 1 times the level ratio in dB.
struct ExpanderGain
{
    float threshold = 1.0f;
    float inverseThreshold = 1.0f;
    float ratio = 1.0f;

    void set (float powerThreshold, float newRatio) noexcept
    {
        threshold = powerThreshold;
        inverseThreshold = 1.0f / powerThreshold;
        ratio = newRatio;
    }

    float gain (float e) const noexcept
    {
        return threshold > e ? std::pow (e * inverseThreshold, ratio * 0.5f - 0.5f) : 1.0f;
    }
};
} // namespace dsp
