#pragma once

#include "gadgets/Gadgets.h"
#include "support/AllocationCounter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

// Drives a gadget the way a slot does and sweeps it over the corners of its controls.
namespace gadgetsweep
{
// Processes both channels in place, in blocks of at most blockSize samples.
inline void run (Gadgets& g, std::vector<float>& l, std::vector<float>& r, int blockSize, float tempo = 120.0f)
{
    for (size_t pos = 0; pos < l.size(); pos += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, l.size() - pos);
        g.process (l.data() + pos, r.data() + pos, n, tempo);
    }
}

// Every combination of 0, 0.5 and 1 over the first numControls controls (the rest at 0.5).
inline std::vector<std::array<float, 4>> controlCorners (int numControls)
{
    std::vector<std::array<float, 4>> out;
    int count = 1;
    for (int c = 0; c < numControls; ++c)
        count *= 3;
    for (int k = 0; k < count; ++k)
    {
        std::array<float, 4> v { 0.5f, 0.5f, 0.5f, 0.5f };
        for (int c = 0, rest = k; c < numControls; ++c, rest /= 3)
            v[(size_t) c] = 0.5f * (float) (rest % 3);
        out.push_back (v);
    }
    return out;
}

// Noise at full scale, then ten times louder (a slot input gain of +20 dB), then silence.
inline std::vector<float> harshSignal (int seed)
{
    juce::Random random (seed);
    std::vector<float> x (5000, 0.0f);
    for (size_t i = 0; i < 4000; ++i)
        x[i] = (random.nextFloat() * 2.0f - 1.0f) * (i < 2000 ? 1.0f : 10.0f);
    return x;
}

// Runs every corner of the controls at the given rate with block sizes 1, 64 and 4096.
// Returns a description of the first setting whose output is not finite, runs away (beyond
// 100, ten times the loudest input) or whose processing allocated, or an empty string.
inline std::string findFault (Gadgets& g, double sampleRate)
{
    const auto left = harshSignal (1), right = harshSignal (2);

    for (int blockSize : { 1, 64, 4096 })
    {
        for (const auto& v : controlCorners (g.numControls))
        {
            g.setParameters (v[0], v[1], v[2], v[3], 0);
            g.prepare (sampleRate, blockSize);
            g.reset();

            auto l = left, r = right;
            std::size_t allocations = 0;
            {
                AllocationCounter counter;
                run (g, l, r, blockSize);
                allocations = counter.count();
            }

            const auto where = " at " + std::to_string ((int) sampleRate) + " Hz, block " + std::to_string (blockSize)
                               + ", controls " + std::to_string (v[0]) + " " + std::to_string (v[1]) + " "
                               + std::to_string (v[2]) + " " + std::to_string (v[3]);
            if (allocations != 0)
                return "allocated" + where;
            for (size_t i = 0; i < l.size(); ++i)
            {
                if (! std::isfinite (l[i]) || ! std::isfinite (r[i]))
                    return "not finite" + where;
                if (std::abs (l[i]) > 100.0f || std::abs (r[i]) > 100.0f)
                    return "runs away" + where;
            }
        }
    }
    return {};
}

// The rates every gadget is swept at.
inline constexpr std::array<double, 5> sampleRates { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
} // namespace gadgetsweep
