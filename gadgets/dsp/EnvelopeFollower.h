#pragma once

#include "DspCommon.h"
#include "maths/Powers.h"
#include "simd/Float4.h"

#include <algorithm>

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

    // processRms over a stretch of samples, the states held in registers meanwhile. Both
    // candidates of the smoother are worked out and one is picked: the level stays above or
    // below its envelope for runs of samples, so the pick is predicted well and the comparison
    // drops off the path from one sample's envelope to the next.
    void processRms (const float* left, const float* right, float* out, int n) noexcept
    {
        const float keep = 1.0f - detector, keepAttack = 1.0f - attack, keepRelease = 1.0f - release;
        float power = p, envelope = e;
        for (int i = 0; i < n; ++i)
        {
            const float x = level (left[i], right[i]);
            power = detector * (x * x) + keep * power;
            const float v = sqrt1 (power);
            const float rising = keepAttack * v + attack * envelope;
            const float falling = keepRelease * v + release * envelope;
            envelope = v > envelope ? rising : falling;
            out[i] = envelope;
        }
        p = power;
        e = envelope;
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

    // The gains of a stretch of envelope values, in place, for loops that keep their states in
    // registers: the power is the inline kernel (kernels::powBelowOne, worked out in double
    // precision and rounded once) instead of the library's, for two pairs of samples at a
    // time so the evaluations overlap in the pipeline. A stretch whose length is no multiple
    // of four works its last sample more than once.
    void gains (float* values, int n) const noexcept
    {
        const float slope = ratio * 0.5f - 0.5f;
        for (int j = 0; j < n; j += 4)
        {
            float e[4], below[4];
            for (int k = 0; k < 4; ++k)
                e[k] = values[std::min (j + k, n - 1)];
            kernels::powBelowOnePair (e[0] * inverseThreshold, e[1] * inverseThreshold, slope, below[0], below[1]);
            kernels::powBelowOnePair (e[2] * inverseThreshold, e[3] * inverseThreshold, slope, below[2], below[3]);
            for (int k = 3; k >= 0; --k)
                values[std::min (j + k, n - 1)] = threshold > e[k] ? below[k] : 1.0f;
        }
    }
};
} // namespace dsp
