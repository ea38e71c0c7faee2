#pragma once

#include "gadgets/Gadgets.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

// Helpers for the gadget tests: a stereo signal, processing in host-sized blocks, and a sweep
// over the extreme and middle control settings at the common host rates.
namespace gadgettest
{
struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (int numSamples, float value = 0.0f)
        : left ((size_t) numSamples, value), right ((size_t) numSamples, value) {}

    Stereo (std::vector<float> l, std::vector<float> r) : left (std::move (l)), right (std::move (r)) {}

    int size() const { return (int) left.size(); }
};

template <typename GadgetType>
std::unique_ptr<GadgetType> makeGadget (double sampleRate, std::array<float, 4> controls, float inputGain = 1.0f)
{
    auto g = std::make_unique<GadgetType>();
    g->prepare (sampleRate, 4096);
    g->setParameters (controls[0], controls[1], controls[2], controls[3], 0);
    g->inputGain = inputGain;
    g->reset();
    return g;
}

inline void processInBlocks (Gadgets& g, Stereo& s, int blockSize)
{
    for (int start = 0; start < s.size(); start += blockSize)
    {
        const int length = std::min (blockSize, s.size() - start);
        g.process (s.left.data() + start, s.right.data() + start, length, 120.0f);
    }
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

// Every combination of 0, 0.5 and 1 over the controls the gadget uses.
inline std::vector<std::array<float, 4>> controlGrid (int numControls)
{
    std::vector<std::array<float, 4>> grid;
    int combinations = 1;
    for (int c = 0; c < numControls; ++c)
        combinations *= 3;

    for (int n = 0; n < combinations; ++n)
    {
        std::array<float, 4> controls { 0.5f, 0.5f, 0.5f, 0.5f };
        for (int c = 0, rest = n; c < numControls; ++c, rest /= 3)
            controls[(size_t) c] = 0.5f * (float) (rest % 3);
        grid.push_back (controls);
    }
    return grid;
}

inline bool allFinite (const Stereo& s)
{
    auto finite = [] (float x) { return std::isfinite (x); };
    return std::all_of (s.left.begin(), s.left.end(), finite) && std::all_of (s.right.begin(), s.right.end(), finite);
}

// Largest difference between two outputs, relative to the reference's peak when that is
// above 1 (a resonant filter may ring far louder than its input).
inline float largestDifference (const Stereo& reference, const Stereo& b)
{
    float d = 0.0f, peak = 1.0f;
    for (size_t i = 0; i < reference.left.size(); ++i)
    {
        d = std::max ({ d, std::abs (reference.left[i] - b.left[i]), std::abs (reference.right[i] - b.right[i]) });
        peak = std::max ({ peak, std::abs (reference.left[i]), std::abs (reference.right[i]) });
    }
    return d / peak;
}

// Runs the swelling note through every control setting at 44.1, 48, 96 and 192 kHz in blocks
// of 4096, 64 and 1 samples: the output must be finite and, within the tolerance the gadget
// gives for the setting (relative to the output's peak), the same whatever the block size.
template <typename GadgetType, typename ToleranceFunction>
void expectFiniteAndIndependentOfBlockSize (int numControls, ToleranceFunction toleranceFor)
{
    constexpr int length = 4096 + 64;   // the largest block size plus one short block

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto input = swellingNote (rate, length);

        for (const auto& controls : controlGrid (numControls))
        {
            auto reference = input;
            processInBlocks (*makeGadget<GadgetType> (rate, controls), reference, 4096);
            ASSERT_TRUE (allFinite (reference)) << rate << " Hz, controls " << controls[0] << " " << controls[1]
                                                << " " << controls[2] << " " << controls[3];

            for (const int blockSize : { 64, 1 })
            {
                auto output = input;
                processInBlocks (*makeGadget<GadgetType> (rate, controls), output, blockSize);
                ASSERT_LE (largestDifference (reference, output), toleranceFor (controls))
                    << rate << " Hz, block " << blockSize << ", controls " << controls[0] << " " << controls[1]
                    << " " << controls[2] << " " << controls[3];
            }
        }
    }
}

// One prepared gadget processes a second of a note in host-sized blocks without touching the heap.
template <typename GadgetType>
void expectNoAllocationWhileProcessing (std::array<float, 4> controls)
{
    auto gadget = makeGadget<GadgetType> (48000.0, controls);
    auto signal = swellingNote (48000.0, 48000);

    AllocationCounter counter;
    processInBlocks (*gadget, signal, 512);
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace gadgettest
