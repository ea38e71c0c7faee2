#pragma once

#include "gadgets/Gadgets.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

// Driving a single gadget the way a slot does: two channels in place, in blocks.
namespace gadgettest
{
struct Stereo
{
    std::vector<float> left, right;
};

inline void runInBlocks (Gadgets& g, Stereo& s, int block)
{
    const int n = (int) s.left.size();
    for (int start = 0; start < n; start += block)
        g.process (s.left.data() + start, s.right.data() + start, juce::jmin (block, n - start), 120.0f);
}

struct RateAndBlock
{
    double rate;
    int block;
};

// The host rates and block sizes a gadget must survive: tiny, ordinary and large blocks.
inline std::vector<RateAndBlock> ratesAndBlocks()
{
    std::vector<RateAndBlock> cases;
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int block : { 1, 64, 4096 })
            cases.push_back ({ rate, block });
    return cases;
}

// Every combination of the extremes of the used controls, plus all of them in the middle.
inline std::vector<std::array<float, 4>> extremeSettings (int numControls)
{
    std::vector<std::array<float, 4>> settings { { 0.5f, 0.5f, 0.5f, 0.5f } };
    for (int m = 0; m < (1 << numControls); ++m)
    {
        std::array<float, 4> p { 0.0f, 0.0f, 0.0f, 0.0f };
        for (int i = 0; i < numControls; ++i)
            p[(size_t) i] = (float) ((m >> i) & 1);
        settings.push_back (p);
    }
    return settings;
}

// Runs the input through every extreme setting, each from a reset: no process call may
// allocate, and every output sample must be finite and below the bound.
inline void expectFiniteWithoutAllocation (Gadgets& g, const Stereo& input, RateAndBlock c, float bound)
{
    g.prepare (c.rate, c.block);
    for (const auto& p : extremeSettings (g.numControls))
    {
        g.setParameters (p[0], p[1], p[2], p[3], 0);
        g.reset();
        auto s = input;
        {
            AllocationCounter allocations;
            runInBlocks (g, s, c.block);
            ASSERT_EQ (allocations.count(), 0u);
        }
        for (size_t i = 0; i < s.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (s.left[i]) && std::isfinite (s.right[i])
                         && std::abs (s.left[i]) < bound && std::abs (s.right[i]) < bound)
                << "controls " << p[0] << " " << p[1] << " " << p[2] << " " << p[3] << ", sample " << i;
    }
}
} // namespace gadgettest
