#pragma once

#include "gadgets/Gadgets.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// Driving one gadget the way a slot does (prepared, given its controls, reset, then both
// channels processed in place, in blocks), the signals it is fed and the settings of its
// controls it is swept over.
namespace gadgettest
{
using Controls = std::array<float, 4>;

struct Stereo
{
    std::vector<float> left, right;

    Stereo() = default;

    explicit Stereo (int numSamples, float value = 0.0f)
        : left ((size_t) numSamples, value), right ((size_t) numSamples, value) {}

    Stereo (std::vector<float> l, std::vector<float> r) : left (std::move (l)), right (std::move (r)) {}

    int size() const { return (int) left.size(); }
};

inline Stereo copyToBoth (const std::vector<float>& mono) { return { mono, mono }; }

//==============================================================================
inline void setUp (Gadgets& g, double sampleRate, int maxBlockSize, const Controls& c)
{
    g.prepare (sampleRate, maxBlockSize);
    g.setParameters (c[0], c[1], c[2], c[3], 0);
    g.reset();
}

template <typename GadgetType>
std::unique_ptr<GadgetType> makeGadget (double sampleRate, const Controls& c, float inputGain = 1.0f,
                                        int maxBlockSize = 4096)
{
    auto g = std::make_unique<GadgetType>();
    g->inputGain = inputGain;
    setUp (*g, sampleRate, maxBlockSize, c);
    return g;
}

// Processes both channels in place, in blocks of blockSize (the last one may be shorter).
inline void process (Gadgets& g, Stereo& s, int blockSize, float tempoBpm = 120.0f)
{
    for (int start = 0; start < s.size(); start += blockSize)
        g.process (s.left.data() + start, s.right.data() + start, std::min (blockSize, s.size() - start), tempoBpm);
}

inline Stereo processed (Gadgets& g, Stereo s, int blockSize, float tempoBpm = 120.0f)
{
    process (g, s, blockSize, tempoBpm);
    return s;
}

// From a fresh set-up at the given rate and controls.
inline Stereo run (Gadgets& g, double sampleRate, int blockSize, const Controls& c, Stereo s)
{
    setUp (g, sampleRate, blockSize, c);
    return processed (g, std::move (s), blockSize);
}

inline std::size_t processCountingAllocations (Gadgets& g, Stereo& s, int blockSize)
{
    AllocationCounter counter;
    process (g, s, blockSize);
    return counter.count();
}

//==============================================================================
// Deterministic white noise in -amplitude..amplitude, different on each channel.
inline Stereo stereoNoise (int numSamples, float amplitude, std::uint32_t seed = 1)
{
    Stereo s (numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (auto* ch : { &s.left, &s.right })
        {
            seed = seed * 1664525u + 1013904223u;
            (*ch)[(size_t) i] = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
        }
    return s;
}

// Noise at full scale, then ten times louder (a slot input gain of +20 dB), then silence.
inline Stereo harshNoise()
{
    auto side = [] (int seed)
    {
        auto x = testsignals::noise (4000, seed);
        for (size_t i = 2000; i < x.size(); ++i)
            x[i] *= 10.0f;
        x.resize (5000, 0.0f);
        return x;
    };
    return { side (1), side (2) };
}

// A note that swells from silence to full level and dies away again, with a little noise and
// different content on the two sides, so that envelopes open and close within a short signal.
inline Stereo swellingNote (double sampleRate, int numSamples)
{
    Stereo s (numSamples);
    juce::Random random (7);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = (double) i / numSamples;
        const double envelope = std::pow (std::sin (M_PI * t), 2.0);
        const double phase = 2.0 * M_PI * 330.0 * i / sampleRate;
        s.left[(size_t) i] = (float) (envelope * (0.9 * std::sin (phase) + 0.1 * (random.nextDouble() - 0.5)));
        s.right[(size_t) i] = (float) (envelope * (0.7 * std::sin (1.5 * phase) + 0.1 * (random.nextDouble() - 0.5)));
    }
    return s;
}

//==============================================================================
inline bool allFinite (const Stereo& s)
{
    const auto finite = [] (float x) { return std::isfinite (x); };
    return std::all_of (s.left.begin(), s.left.end(), finite) && std::all_of (s.right.begin(), s.right.end(), finite);
}

inline float peak (const Stereo& s)
{
    float p = 0.0f;
    for (size_t i = 0; i < s.left.size(); ++i)
        p = std::max ({ p, std::abs (s.left[i]), std::abs (s.right[i]) });
    return p;
}

inline float maxDifference (const Stereo& a, const Stereo& b)
{
    return std::max (testsignals::maxDifference (a.left, b.left), testsignals::maxDifference (a.right, b.right));
}

// Gain of a set-up gadget for a sine of the given length fed to both sides, measured on the
// left output over its last window samples.
inline double sineGain (Gadgets& g, double sampleRate, double frequency, float amplitude, int length, int window,
                        int blockSize)
{
    const auto in = copyToBoth (testsignals::sine (frequency, sampleRate, length, amplitude));
    const auto out = processed (g, in, blockSize);
    return testsignals::amplitudeAt (out.left, frequency, sampleRate, length - window, window) / amplitude;
}

// The same from a fresh set-up: settleSamples first, then measured over a whole number of
// periods (at least 8192 samples).
inline double settledSineGain (Gadgets& g, double sampleRate, const Controls& c, double frequency, float amplitude,
                               int settleSamples)
{
    const double period = sampleRate / frequency;
    const int cycles = std::max (1, (int) std::ceil (8192.0 / period));
    const int window = (int) std::lround (cycles * period);
    setUp (g, sampleRate, 512, c);
    return sineGain (g, sampleRate, frequency, amplitude, settleSamples + window, window, 512);
}

//==============================================================================
// Every corner of the control cube (each used control at 0 or 1) plus its centre.
inline std::vector<Controls> controlCorners (int numControls)
{
    std::vector<Controls> out;
    for (int mask = 0; mask < (1 << numControls); ++mask)
    {
        Controls c { 0.5f, 0.5f, 0.5f, 0.5f };
        for (int k = 0; k < numControls; ++k)
            c[(size_t) k] = (mask >> k) & 1 ? 1.0f : 0.0f;
        out.push_back (c);
    }
    out.push_back ({ 0.5f, 0.5f, 0.5f, 0.5f });
    return out;
}

// Every combination of 0, 0.5 and 1 over the used controls (the rest at 0.5).
inline std::vector<Controls> controlGrid (int numControls)
{
    int combinations = 1;
    for (int k = 0; k < numControls; ++k)
        combinations *= 3;

    std::vector<Controls> out;
    for (int n = 0; n < combinations; ++n)
    {
        Controls c { 0.5f, 0.5f, 0.5f, 0.5f };
        for (int k = 0, rest = n; k < numControls; ++k, rest /= 3)
            c[(size_t) k] = 0.5f * (float) (rest % 3);
        out.push_back (c);
    }
    return out;
}

// The host rates every gadget must survive.
inline constexpr std::array<double, 5> hostRates { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
} // namespace gadgettest
