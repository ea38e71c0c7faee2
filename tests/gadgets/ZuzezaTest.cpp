#include "gadgets/GadgetN09.h"
#include "support/GadgetHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

using namespace gadgettest;
using namespace testsignals;

namespace
{
struct Gate
{
    GadgetN09 g;

    Gate (float rateKnob, float thresh, float release, double fs, int blockSize, float inputGain = 1.0f)
    {
        g.inputGain = inputGain;
        setUp (g, fs, blockSize, { rateKnob, thresh, release, 0.5f });
    }

    std::vector<float> run (const std::vector<float>& x, int blockSize)
    {
        const auto out = processed (g, copyToBoth (x), blockSize);
        EXPECT_EQ (out.left, out.right);   // identical channels stay identical
        return out.left;
    }
};

// Oscillator increment per sample, worked out as the gadget does it.
float increment (float rateKnob, double fs)
{
    const float rate = std::pow (200.0f, rateKnob * 2.0f - 1.0f);
    return (float) ((double) (rate * 6.2831855f) / fs);
}
} // namespace

// A constant input settles the power envelope at exactly level^2, so the expander gain is
// (level^2 / T)^((R - 1) / 2): R - 1 dB of cut per dB below the threshold.
struct ExpanderCase
{
    float thresh;
    float levelDb;       // of the signal the detector hears (before the input gain)
    float inputGain;     // the slot's linear input gain, already applied to the input
    double expectedDb;   // output relative to input
};

class ZuzezaExpander : public ::testing::TestWithParam<ExpanderCase> {};

TEST_P (ZuzezaExpander, RateZeroIsAPlainExpander)
{
    const auto& c = GetParam();
    const double fs = 44100.0;
    const float level = std::pow (10.0f, c.levelDb / 20.0f) * c.inputGain;
    Gate gate (0.0f, c.thresh, 0.7f, fs, 512, c.inputGain);
    const auto out = gate.run (std::vector<float> (22050, level), 512);
    EXPECT_NEAR (gainDb (out.back() / level), c.expectedDb, 0.05);
}

INSTANTIATE_TEST_SUITE_P (Levels, ZuzezaExpander, ::testing::Values (
    // Thresh 0.5: T = -15 dB, R = 6.25
    ExpanderCase { 0.5f, -20.0f, 1.0f, -5.0 * 5.25 },
    ExpanderCase { 0.5f, -17.0f, 1.0f, -2.0 * 5.25 },
    ExpanderCase { 0.5f, -10.0f, 1.0f, 0.0 },
    ExpanderCase { 0.5f, -20.0f, 10.0f, -5.0 * 5.25 },   // +20 dB of input gain moves nothing
    // Thresh 1: T = 0 dB, R = 10
    ExpanderCase { 1.0f, -6.0f, 1.0f, -6.0 * 9.0 },
    // Thresh 0: T = -60 dB, R = 5
    ExpanderCase { 0.0f, -62.0f, 1.0f, -2.0 * 4.0 },
    ExpanderCase { 0.0f, -40.0f, 1.0f, 0.0 }));

TEST (Zuzeza, RateZeroNeverOpensTheGate)
{
    // The slowest running oscillator (0.005 Hz) would reach its open half after 100 s.
    const double fs = 22050.0;
    Gate gate (0.0f, 0.5f, 0.7f, fs, 4096);
    const auto out = gate.run (std::vector<float> ((size_t) (110 * fs), 0.1f), 4096);
    const float expected = 0.1f * std::pow (10.0f, -26.25f / 20.0f);
    const auto settled = std::minmax_element (out.begin() + (long) fs, out.end());
    EXPECT_NEAR (*settled.first, expected, expected * 0.01f);
    EXPECT_NEAR (*settled.second, expected, expected * 0.01f);
}

class ZuzezaOrdinaryLevels : public ::testing::TestWithParam<float> {};

TEST_P (ZuzezaOrdinaryLevels, ThresholdZeroPassesThemInBothHalves)
{
    const double fs = 44100.0;
    const float amplitude = GetParam();
    Gate gate (0.5f, 0.0f, 0.7f, fs, 256);   // 1 Hz: two whole periods
    const auto in = sine (220.0, fs, (int) (2 * fs), amplitude);
    const auto out = gate.run (in, 256);
    float worst = 0.0f;
    for (size_t i = (size_t) (0.3 * fs); i < in.size(); ++i)
        worst = std::max (worst, std::abs (out[i] - in[i]));
    EXPECT_LE (worst, amplitude * 1e-4f);
}

INSTANTIATE_TEST_SUITE_P (Amplitudes, ZuzezaOrdinaryLevels, ::testing::Values (0.01f, 0.1f, 0.5f, 1.0f));

TEST (Zuzeza, ThresholdOneChopsTheFirstHalfOfEachPeriod)
{
    // 2.9 Hz: each half period lasts about 21 time constants of the 20 Hz smoother.
    const double fs = 44100.0;
    const float rateKnob = 0.6f, level = 0.5f;
    const float inc = increment (rateKnob, fs);
    int opens = 0, closes = 0;
    while ((double) opens * inc <= (double) 3.1415927f)
        ++opens;
    while ((double) closes * inc <= (double) 6.2831855f)
        ++closes;

    const int n = closes + 2000;
    Gate gate (rateKnob, 1.0f, 0.7f, fs, n);
    const auto out = gate.run (std::vector<float> ((size_t) n, level), n);

    // First half: 0.5 is 6 dB below the 0 dB threshold, and R = 10 makes that 54 dB of cut.
    const double low = out[(size_t) opens - 1];
    EXPECT_NEAR (gainDb (low / level), 9.0 * gainDb (level), 0.1);
    EXPECT_GT (out[(size_t) opens] - low, 1e-4);   // the gate starts opening on this very sample

    // The 20 Hz smoother: 1 - 1/e of the way after one time constant.
    const int tau = (int) std::lround (fs / (6.2831853 * 20.0));
    EXPECT_NEAR ((out[(size_t) (opens + tau)] - low) / (level - low), 1.0 - std::exp (-1.0), 0.01);

    // Second half: fully open until the period ends, then the cut starts again.
    EXPECT_NEAR (out[(size_t) closes - 1], level, level * 1e-4f);
    EXPECT_LT (out[(size_t) closes], out[(size_t) closes - 1] - 1e-4f);
    EXPECT_LT (out.back(), level * 0.01f);   // 2000 samples (5.7 time constants) into the cut
}

// Samples on which the gate switches, seen in a constant input: the smoothed gain turns from
// falling to rising (the gate opens) or back (it closes).
std::vector<int> switchingSamples (float rateKnob, double fs, int blockSize, int length)
{
    Gate gate (rateKnob, 1.0f, 0.7f, fs, blockSize);
    const auto out = gate.run (std::vector<float> ((size_t) length, 0.5f), blockSize);
    std::vector<int> at;
    for (int i = 2; i < length; ++i)
        if ((out[(size_t) i] > out[(size_t) i - 1]) != (out[(size_t) i - 1] > out[(size_t) i - 2]))
            at.push_back (i);
    return at;
}

TEST (Zuzeza, GateMovesOnTheSameSamplesWhateverTheBlockSize)
{
    for (float rateKnob : { 0.8f, 0.95f })
    {
        const auto reference = switchingSamples (rateKnob, 48000.0, 4096, 48000);
        for (int blockSize : { 1, 64, 1000 })
        {
            auto at = switchingSamples (rateKnob, 48000.0, blockSize, 48000);
            EXPECT_EQ (at, reference) << "block size " << blockSize;
        }
    }
}
