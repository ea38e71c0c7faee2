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

// Drives a gadget the way a slot does (prepare, controls, reset, blocks) and gives back the
// processed channels together with the heap allocations the process calls made.
namespace gadgetrunner
{
struct Stereo
{
    std::vector<float> left, right;
};

using Controls = std::array<float, 4>;

inline Stereo copyToBoth (const std::vector<float>& mono) { return { mono, mono }; }

// Deterministic white noise in -amplitude..amplitude, different on each channel.
inline Stereo noise (int numSamples, float amplitude, std::uint32_t seed = 1)
{
    Stereo s { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
    for (int i = 0; i < numSamples; ++i)
        for (auto* ch : { &s.left, &s.right })
        {
            seed = seed * 1664525u + 1013904223u;
            (*ch)[(size_t) i] = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
        }
    return s;
}

inline void setUp (Gadgets& g, double sampleRate, int blockSize, const Controls& c)
{
    g.prepare (sampleRate, blockSize);
    g.setParameters (c[0], c[1], c[2], c[3], 0);
    g.reset();
}

struct Result
{
    Stereo out;
    std::size_t allocations = 0;
};

// Processes the whole signal in blocks of blockSize (the last one may be shorter).
inline Result process (Gadgets& g, const Stereo& in, int blockSize)
{
    Result r { in, 0 };
    const int n = (int) in.left.size();
    AllocationCounter counter;
    for (int start = 0; start < n; start += blockSize)
        g.process (r.out.left.data() + start, r.out.right.data() + start, std::min (blockSize, n - start), 120.0f);
    r.allocations = counter.count();
    return r;
}

inline Result run (Gadgets& g, double sampleRate, int blockSize, const Controls& c, const Stereo& in)
{
    setUp (g, sampleRate, blockSize, c);
    return process (g, in, blockSize);
}

// Every corner of the control cube (each used control at 0 or 1) plus its centre.
inline std::vector<Controls> extremesAndCentre (int numControls)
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

inline bool allFinite (const Stereo& s)
{
    const auto finite = [] (float x) { return std::isfinite (x); };
    return std::all_of (s.left.begin(), s.left.end(), finite) && std::all_of (s.right.begin(), s.right.end(), finite);
}

inline float maxDifference (const Stereo& a, const Stereo& b)
{
    float d = 0.0f;
    for (size_t i = 0; i < a.left.size(); ++i)
        d = std::max ({ d, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i]) });
    return d;
}

inline float peak (const Stereo& s)
{
    float p = 0.0f;
    for (size_t i = 0; i < s.left.size(); ++i)
        p = std::max ({ p, std::abs (s.left[i]), std::abs (s.right[i]) });
    return p;
}

// Amplitude of a settled sine response, measured over a whole number of periods.
inline double sineGain (Gadgets& g, double sampleRate, const Controls& c, double frequency, float amplitude,
                        int settleSamples)
{
    const double period = sampleRate / frequency;
    const int cycles = std::max (1, (int) std::ceil (8192.0 / period));
    const int length = (int) std::lround (cycles * period);
    const int total = settleSamples + length;

    std::vector<float> x ((size_t) total);
    for (int i = 0; i < total; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * frequency * i / sampleRate);

    const auto r = run (g, sampleRate, 512, c, copyToBoth (x));
    double re = 0.0, im = 0.0;
    for (int i = settleSamples; i < total; ++i)
    {
        const double phase = 2.0 * M_PI * frequency * i / sampleRate;
        re += r.out.left[(size_t) i] * std::cos (phase);
        im += r.out.left[(size_t) i] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / length / amplitude;
}
// Every corner of the control cube and its centre, at one host rate, in blocks of 1, 64 and
// 4096 samples: the output stays finite, no process call allocates, and the result does not
// depend on how the audio is cut into blocks (within blockTolerance, relative to the output's
// peak once that exceeds 1).
template <typename GadgetType>
void expectSafeAcrossControlsAndBlocks (double sampleRate, float blockTolerance, int numSamples = 5000)
{
    auto g = std::make_unique<GadgetType>();
    const auto in = noise (numSamples, 0.8f);

    for (const auto& c : extremesAndCentre (g->numControls))
    {
        const auto reference = run (*g, sampleRate, 1, c, in);
        EXPECT_TRUE (allFinite (reference.out));
        EXPECT_EQ (reference.allocations, 0u);

        for (int block : { 64, 4096 })
        {
            const auto r = run (*g, sampleRate, block, c, in);
            EXPECT_TRUE (allFinite (r.out));
            EXPECT_EQ (r.allocations, 0u);
            EXPECT_LE (maxDifference (reference.out, r.out), blockTolerance * std::max (1.0f, peak (reference.out)))
                << "controls " << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << ", block " << block;
        }
    }
}
} // namespace gadgetrunner
