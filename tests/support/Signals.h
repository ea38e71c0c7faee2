#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Small signal helpers shared by the DSP tests.
namespace testsignals
{
inline std::vector<float> sine (double frequency, double sampleRate, int numSamples, float amplitude = 1.0f)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * frequency * i / sampleRate);
    return out;
}

// White noise in -amplitude..amplitude, the same for the same seed.
inline std::vector<float> noise (int numSamples, int seed, float amplitude = 1.0f)
{
    juce::Random random (seed);
    std::vector<float> out ((size_t) numSamples);
    for (auto& v : out)
        v = (random.nextFloat() * 2.0f - 1.0f) * amplitude;
    return out;
}

inline std::vector<float> impulse (int numSamples, int position = 0, float value = 1.0f)
{
    std::vector<float> out ((size_t) numSamples, 0.0f);
    out[(size_t) position] = value;
    return out;
}

// Amplitude of one frequency in a signal (single-bin DFT over the given range).
inline double amplitudeAt (const std::vector<float>& x, double frequency, double sampleRate, int start, int length)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double phase = 2.0 * M_PI * frequency * (start + i) / sampleRate;
        re += x[(size_t) (start + i)] * std::cos (phase);
        im += x[(size_t) (start + i)] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / length;
}

// Largest difference between two signals over their first length samples (all of a by default).
inline float maxDifference (const std::vector<float>& a, const std::vector<float>& b, size_t length = SIZE_MAX)
{
    float d = 0.0f;
    for (size_t i = 0; i < std::min (length, a.size()); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

inline double gainDb (double ratio) { return 20.0 * std::log10 (ratio); }

// Index of the first sample whose magnitude exceeds the threshold, or -1.
inline int firstAbove (const std::vector<float>& x, float threshold)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (int) i;
    return -1;
}
} // namespace testsignals
