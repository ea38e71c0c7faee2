#include "gadgets/GadgetN13.h"
#include "support/GadgetHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace gadgettest;

namespace
{
// Different on each side, drawn from one generator in turn.
Stereo noise (int numSamples, int seed, float amplitude = 0.8f)
{
    Stereo s (numSamples);
    juce::Random r (seed);
    for (size_t i = 0; i < s.left.size(); ++i)
    {
        s.left[i] = (r.nextFloat() * 2.0f - 1.0f) * amplitude;
        s.right[i] = (r.nextFloat() * 2.0f - 1.0f) * amplitude;
    }
    return s;
}

// A prepared, reset rotor with fixed start angles, so that runs can be compared sample by sample.
std::unique_ptr<GadgetN13> makeRotor (double rate, float slow, float fast, float mix, float speed)
{
    auto g = std::make_unique<GadgetN13>();
    g->seedRotorAngles (1234);
    setUp (*g, rate, 512, { slow, fast, mix, speed });
    return g;
}
} // namespace

TEST (DazariRovazi, ShowsItselfWithFourControlsTheLastOneASwitch)
{
    GadgetN13 g;
    EXPECT_EQ (g.name, juce::String ("Dazari Rovazi"));
    EXPECT_EQ (g.pictureIndex, 12);
    EXPECT_EQ (g.numControls, 4);
    EXPECT_FALSE (g.hasImpulseSelector);
    const std::array<const char*, 4> labels { "Slow LFO", "Fast LFO", "Dry/Wet", "Slow/Fast" };
    const std::array<float, 4> defaults { 0.5f, 0.5f, 1.0f, 0.0f };
    const std::array<int, 4> switches { 0, 0, 0, 1 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (g.controlLabels[i], juce::String (labels[i]));
        EXPECT_EQ (g.controlValues[i].load(), defaults[i]);
        EXPECT_EQ ((int) g.controlIsSwitch[i], switches[i]);
    }
    EXPECT_TRUE (g.description.startsWith ("The Dazari Rovazi is a simplified emulation"));
    EXPECT_TRUE (g.description.endsWith ("if the hot switch is being pushed. "));
    EXPECT_FALSE (g.description.endsWith ("  "));
}

// Speeds from the knob laws: slow 0.25..2 Hz, fast 5..8.3 Hz, both exponential; the horn runs
// 0.1 Hz above the drum.
struct SpeedCase
{
    double rate;
    float slow, fast, speedSwitch;
    float expectedHz;
};

class DazariRovaziSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P (DazariRovaziSpeed, RotorsSpinUpFromStandstillTheHornFirst)
{
    const auto c = GetParam();
    auto g = makeRotor (c.rate, c.slow, c.fast, 1.0f, c.speedSwitch);

    EXPECT_EQ (g->getBassRotorSpeed(), 0.0f);
    EXPECT_EQ (g->getTrebleRotorSpeed(), 0.0f);

    // Run silence one sample at a time and note when each rotor reaches 90 % of its speed.
    const int total = (int) (2.5 * c.rate);
    float l = 0.0f, r = 0.0f;
    int bassAt = -1, trebleAt = -1;
    for (int i = 0; i < total; ++i)
    {
        g->process (&l, &r, 1, 120.0f);
        if (i == 0)
        {
            EXPECT_LT (g->getBassRotorSpeed(), 0.01f * c.expectedHz);
            EXPECT_LT (g->getTrebleRotorSpeed(), 0.02f * c.expectedHz);
        }
        if (bassAt < 0 && g->getBassRotorSpeed() >= 0.9f * c.expectedHz)
            bassAt = i;
        if (trebleAt < 0 && g->getTrebleRotorSpeed() >= 0.9f * (c.expectedHz + 0.1f))
            trebleAt = i;
    }

    // The single-precision 2 Hz glide settles a little short at high rates (its pole lies
    // within 1e-4 of one), hence the 0.3 % allowance.
    EXPECT_NEAR (g->getBassRotorSpeed(), c.expectedHz, 3.0e-3f * c.expectedHz);
    EXPECT_NEAR (g->getTrebleRotorSpeed(), c.expectedHz + 0.1f, 3.0e-3f * c.expectedHz);

    // First-order glides of 2 Hz (drum) and 10 Hz (horn): 90 % after ln 10 / (2 pi f).
    const double ln10 = std::log (10.0);
    EXPECT_NEAR (bassAt / c.rate, ln10 / (2.0 * M_PI * 2.0), 0.002);
    EXPECT_NEAR (trebleAt / c.rate, ln10 / (2.0 * M_PI * 10.0), 0.001);
}

INSTANTIATE_TEST_SUITE_P (Speeds, DazariRovaziSpeed,
    ::testing::Values (SpeedCase { 44100.0, 0.5f, 0.5f, 1.0f, 6.4420495f },   // sqrt (5 * 8.3)
                       SpeedCase { 44100.0, 0.5f, 0.0f, 1.0f, 5.0f },
                       SpeedCase { 96000.0, 0.5f, 1.0f, 1.0f, 8.3f },
                       SpeedCase { 48000.0, 0.0f, 1.0f, 0.0f, 0.25f },
                       SpeedCase { 22050.0, 1.0f, 0.0f, 0.4f, 2.0f },
                       SpeedCase { 192000.0, 0.5f, 0.0f, 0.0f, 0.70710677f }));   // sqrt (0.25 * 2)

// Up to the middle the wet part rises under a full dry signal; beyond it the dry part falls.
struct MixCase
{
    float mix, dry, wet;
};

class DazariRovaziMix : public ::testing::TestWithParam<MixCase> {};

TEST_P (DazariRovaziMix, BalancesDryAgainstWet)
{
    const auto c = GetParam();
    const auto input = noise (6000, 7);

    auto wetOnly = input;
    process (*makeRotor (44100.0, 0.5f, 0.5f, 1.0f, 1.0f), wetOnly, 256);

    auto mixed = input;
    process (*makeRotor (44100.0, 0.5f, 0.5f, c.mix, 1.0f), mixed, 256);

    for (size_t i = 0; i < input.left.size(); ++i)
    {
        ASSERT_NEAR (mixed.left[i], c.dry * input.left[i] + c.wet * wetOnly.left[i], 2.0e-6f) << i;
        ASSERT_NEAR (mixed.right[i], c.dry * input.right[i] + c.wet * wetOnly.right[i], 2.0e-6f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Balance, DazariRovaziMix,
    ::testing::Values (MixCase { 0.0f, 1.0f, 0.0f }, MixCase { 0.25f, 1.0f, 0.5f }, MixCase { 0.5f, 1.0f, 1.0f },
                       MixCase { 0.75f, 0.5f, 1.0f }));

TEST (DazariRovazi, DryOnlyIsTheInputUnchanged)
{
    const auto input = noise (3000, 3);
    auto out = input;
    process (*makeRotor (48000.0, 0.5f, 0.5f, 0.0f, 1.0f), out, 64);
    EXPECT_EQ (out.left, input.left);
    EXPECT_EQ (out.right, input.right);
}

// Fully wet there is no dry path: an impulse comes back only through the rotor delays, which
// lie 301 to 301 + round (fs / 2000) samples behind; the two taps of a rotor straddle the middle.
class DazariRovaziWetDelay : public ::testing::TestWithParam<double> {};

TEST_P (DazariRovaziWetDelay, ImpulseReturnsOnlyThroughTheRotorDelays)
{
    const double rate = GetParam();
    const int swing = dsp::roundToInt (rate * 0.0005);
    const int at = (int) (rate * 0.1);   // after the read positions have settled
    Stereo s { testsignals::impulse (at + 1000, at), testsignals::impulse (at + 1000, at) };
    process (*makeRotor (rate, 0.5f, 0.5f, 1.0f, 0.0f), s, 128);

    for (int i = 0; i < at; ++i)
        ASSERT_EQ (s.left[(size_t) i], 0.0f);

    std::vector<float> after (s.left.begin() + at, s.left.end());
    const int arrival = testsignals::firstAbove (after, 1.0e-6f);
    EXPECT_GE (arrival, 301);
    EXPECT_LE (arrival, 301 + swing / 2 + 1);
    EXPECT_EQ (testsignals::firstAbove (std::vector<float> (s.right.begin() + at, s.right.end()), 1.0e-6f), arrival);
}

INSTANTIATE_TEST_SUITE_P (Rates, DazariRovaziWetDelay, ::testing::Values (22050.0, 44100.0, 96000.0, 192000.0));

TEST (DazariRovazi, MonoInputLeavesInTwoDifferentChannels)
{
    const auto tone = testsignals::sine (440.0, 44100.0, 22050, 0.5f);
    Stereo s { tone, tone };
    process (*makeRotor (44100.0, 0.5f, 0.5f, 1.0f, 1.0f), s, 512);

    double difference = 0.0, level = 0.0;
    for (size_t i = 4410; i < s.left.size(); ++i)
    {
        difference += (s.left[i] - s.right[i]) * (s.left[i] - s.right[i]);
        level += s.left[i] * s.left[i];
    }
    EXPECT_GT (difference, 0.05 * level);
}

TEST (DazariRovazi, OutputDoesNotDependOnBlockSize)
{
    const auto input = noise (9000, 11);
    auto reference = input;
    process (*makeRotor (44100.0, 0.3f, 0.8f, 0.7f, 1.0f), reference, 9000);

    for (int block : { 1, 64, 100, 4096 })
    {
        auto out = input;
        process (*makeRotor (44100.0, 0.3f, 0.8f, 0.7f, 1.0f), out, block);
        for (size_t i = 0; i < input.left.size(); ++i)
        {
            ASSERT_NEAR (out.left[i], reference.left[i], 1.0e-5f) << "block " << block << " sample " << i;
            ASSERT_NEAR (out.right[i], reference.right[i], 1.0e-5f) << "block " << block << " sample " << i;
        }
    }
}

TEST (DazariRovazi, ResetStartsTheRotorsAtRandomAngles)
{
    // Two unseeded instances: the rotor angles differ, so their wet outputs differ.
    const auto input = noise (2000, 5);
    auto a = input, b = input;
    GadgetN13 first, second;
    for (auto* g : { &first, &second })
    {
        g->prepare (44100.0, 2000);
        g->reset();
    }
    process (first, a, 2000);
    process (second, b, 2000);
    EXPECT_NE (a.left, b.left);
}

class DazariRovaziSweep : public ::testing::TestWithParam<RateAndBlock> {};

TEST_P (DazariRovaziSweep, EveryControlSettingStaysFiniteWithoutAllocating)
{
    GadgetN13 g;
    expectSafeSweep (g, GetParam().rate, noise (4096, 2, 1.5f),
                     { controlCorners (g.numControls), { GetParam().block }, 20.0f });
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, DazariRovaziSweep, ::testing::ValuesIn (ratesAndBlocks()));
