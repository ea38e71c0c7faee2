#include "gadgets/GadgetN12.h"
#include "support/GadgetHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

using namespace gadgettest;
using namespace testsignals;

namespace
{
// Steady-state gain of a sine through the stack, in dB, measured over whole periods of the
// second half second after half a second of settling.
double responseDb (std::array<float, 3> knobs, double f, double fs = 44100.0)
{
    GadgetN12 g;
    setUp (g, fs, 4096, { knobs[0], knobs[1], knobs[2], 0.5f });
    const int n = (int) fs;
    const int len = (int) (std::floor (0.5 * f) * fs / f);
    return gainDb (sineGain (g, fs, f, 0.1f, n, len, 4096));
}

constexpr std::array<float, 3> middle { 0.5f, 0.5f, 0.5f };
} // namespace

struct ToneCase
{
    std::array<float, 3> knobs;   // Bass, Medium, Treble
    double frequency;
    bool relativeToMiddle;        // measured against all knobs at 0.5 at the same frequency
    double expectedDb;
};

class VaduzavaduraRaResponse : public ::testing::TestWithParam<ToneCase> {};

TEST_P (VaduzavaduraRaResponse, SineGainAt44k1)
{
    const auto& c = GetParam();
    double db = responseDb (c.knobs, c.frequency);
    if (c.relativeToMiddle)
        db -= responseDb (middle, c.frequency);
    EXPECT_NEAR (db, c.expectedDb, 0.3);
}

INSTANTIATE_TEST_SUITE_P (Knobs, VaduzavaduraRaResponse, ::testing::Values (
    ToneCase { middle, 100.0, false, 2.0 },
    ToneCase { middle, 700.0, false, -2.2 },
    ToneCase { middle, 6000.0, false, 3.4 },
    ToneCase { { 1.0f, 0.5f, 0.5f }, 50.0, true, 4.35 },   // the circuit values give 4.35 dB
    ToneCase { { 0.5f, 0.5f, 1.0f }, 6000.0, true, 5.0 },
    ToneCase { { 0.5f, 0.0f, 0.5f }, 700.0, false, -8.0 }));

class VaduzavaduraRaRates : public ::testing::TestWithParam<double> {};

TEST_P (VaduzavaduraRaRates, ConstantInputDecaysToExactZero)
{
    // The extreme corners put the slowest pole closest to z = 1 (a few hertz above DC).
    for (const auto& v : controlGrid (3))
    {
        GadgetN12 g;
        setUp (g, GetParam(), 4096, v);
        const int n = (int) GetParam();
        const Stereo steady (std::vector<float> ((size_t) n, 0.5f), std::vector<float> ((size_t) n, -1.0f));
        const auto out = processed (g, steady, 4096);
        EXPECT_EQ (out.left.back(), 0.0f) << v[0] << " " << v[1] << " " << v[2];
        EXPECT_EQ (out.right.back(), 0.0f) << v[0] << " " << v[1] << " " << v[2];
    }
}

INSTANTIATE_TEST_SUITE_P (SampleRates, VaduzavaduraRaRates, ::testing::ValuesIn (hostRates));

TEST (VaduzavaduraRa, ChannelsAreFilteredIdenticallyAndIndependently)
{
    GadgetN12 g;
    setUp (g, 48000.0, 256, { 0.2f, 0.7f, 0.9f, 0.5f });
    const auto tone = sine (440.0, 48000.0, 2048, 0.5f);
    const auto oneSide = processed (g, { tone, std::vector<float> (2048, 0.0f) }, 256);
    EXPECT_EQ (firstAbove (oneSide.right, 0.0f), -1);   // nothing crosses to the silent side

    g.reset();
    const auto both = processed (g, copyToBoth (tone), 256);
    EXPECT_EQ (both.left, oneSide.left);
    EXPECT_EQ (both.right, oneSide.left);
}
