#pragma once

#include <cmath>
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
