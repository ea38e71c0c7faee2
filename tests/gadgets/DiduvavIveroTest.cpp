#include "gadgets/GadgetN03.h"
#include "support/GadgetHarness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gadgettest;

namespace
{
int firstNonZero (const std::vector<float>& x, int from = 1)
{
    for (size_t i = (size_t) from; i < x.size(); ++i)
        if (x[i] != 0.0f)
            return (int) i;
    return -1;
}

// The earliest wet sample of a unit impulse: straight through the bandwidth lowpass, the four
// input diffusers and the modulated allpass into the first tank delay, none of which has
// anything stored yet, so each passes only its direct term.
constexpr float firstEcho = -0.75f * 0.99f * 0.85f * 0.85f * 0.725f * 0.725f;

// At 44.1 kHz the left output's shortest tap (266 reference samples, 394 here) reads the
// right tank's first delay and the right output's (353, 522 here) the left one's; a tap is
// read once the line has stepped past the sample just written, one sample sooner.
constexpr int leftArrival = 393, rightArrival = 521;
} // namespace

TEST (DiduvavIvero, NoEffectIsBitExactDry)
{
    auto g = std::make_unique<GadgetN03>();
    const auto in = stereoNoise (20000, 0.9f);
    const auto r = run (*g, 44100.0, 256, { 0.0f, 0.5f, 0.0f, 1.0f }, in);
    EXPECT_EQ (r.left, in.left);
    EXPECT_EQ (r.right, in.right);
}

// Dry gain 1 - E^2 / 2 and wet gain E / 2 on 0.6 of the tap sum.
struct MixCase
{
    float effect, dry, wet;
};

class DiduvavIveroMix : public ::testing::TestWithParam<MixCase> {};

TEST_P (DiduvavIveroMix, DryAndWetGains)
{
    const auto& c = GetParam();
    auto g = std::make_unique<GadgetN03>();
    const auto r = run (*g, 44100.0, 512, { 0.0f, 0.5f, c.effect, 1.0f }, copyToBoth (testsignals::impulse (2000)));

    EXPECT_EQ (r.left[0], c.dry);
    EXPECT_EQ (r.right[0], c.dry);
    EXPECT_EQ (firstNonZero (r.left), leftArrival);
    EXPECT_EQ (firstNonZero (r.right), rightArrival);
    EXPECT_FLOAT_EQ (r.left[leftArrival], c.wet * 0.6f * firstEcho);
    EXPECT_FLOAT_EQ (r.right[rightArrival], c.wet * 0.6f * firstEcho);
}

INSTANTIATE_TEST_SUITE_P (Effect, DiduvavIveroMix,
                          ::testing::Values (MixCase { 0.5f, 0.875f, 0.25f }, MixCase { 1.0f, 0.5f, 0.5f }));

// Lengths are scaled from 29.8 kHz and stop growing at 192 kHz. In an unnamed namespace: the
// convolution tests have a LengthCase of their own, and two layouts under one name made the
// test binary read past an allocation.
namespace
{
struct LengthCase
{
    double sampleRate;
    int maxPreDelay, excursion, leftModulated, leftDelay1;
};

class DiduvavIveroLengths : public ::testing::TestWithParam<LengthCase> {};
} // namespace

TEST_P (DiduvavIveroLengths, ScaledFromTheReferenceRate)
{
    const auto& c = GetParam();
    auto g = std::make_unique<GadgetN03>();
    g->prepare (c.sampleRate, 512);
    const auto& l = g->getLengths();
    EXPECT_EQ (l.maxPreDelay, c.maxPreDelay);
    EXPECT_EQ (l.excursion, c.excursion);
    EXPECT_EQ (l.leftHalf.modulated, c.leftModulated);
    EXPECT_EQ (l.leftHalf.delay1, c.leftDelay1);
}

INSTANTIATE_TEST_SUITE_P (Rates, DiduvavIveroLengths,
                          ::testing::Values (LengthCase { 29800.0, 10240, 8, 672, 4453 },
                                             LengthCase { 44100.0, 15154, 12, 994, 6590 },
                                             LengthCase { 192000.0, 65976, 52, 4330, 28690 },
                                             LengthCase { 384000.0, 65976, 52, 4330, 28690 }));

TEST (DiduvavIvero, RatesAboveTheCapUseTheCappedLengths)
{
    auto capped = std::make_unique<GadgetN03>();
    auto above = std::make_unique<GadgetN03>();
    capped->prepare (192000.0, 512);
    above->prepare (384000.0, 512);
    const auto& a = capped->getLengths();
    const auto& b = above->getLengths();
    EXPECT_EQ (a.diffusers, b.diffusers);
    EXPECT_EQ (a.leftTaps, b.leftTaps);
    EXPECT_EQ (a.rightTaps, b.rightTaps);
    EXPECT_EQ (a.rightHalf.allpass2, b.rightHalf.allpass2);
    EXPECT_EQ (a.rightHalf.delay2, b.rightHalf.delay2);
}

// Delay 0 reads the sample just written; full Delay postpones the whole wet signal by the
// longest pre-delay.
struct PreDelayCase
{
    double sampleRate;
    int longest;
};

class DiduvavIveroPreDelay : public ::testing::TestWithParam<PreDelayCase> {};

TEST_P (DiduvavIveroPreDelay, FullDelayPostponesTheWetSignal)
{
    const auto& c = GetParam();
    auto g = std::make_unique<GadgetN03>();
    const auto in = copyToBoth (testsignals::impulse (c.longest + 20000));

    const auto none = run (*g, c.sampleRate, 1024, { 0.0f, 0.5f, 1.0f, 1.0f }, in);
    EXPECT_EQ (g->getPreDelaySamples(), 0);
    const auto full = run (*g, c.sampleRate, 1024, { 1.0f, 0.5f, 1.0f, 1.0f }, in);
    EXPECT_EQ (g->getPreDelaySamples(), c.longest);

    const int arrival = firstNonZero (none.left);
    ASSERT_GT (arrival, 0);
    EXPECT_EQ (firstNonZero (full.left), arrival + c.longest);
    EXPECT_EQ (full.left[(size_t) (arrival + c.longest)], none.left[(size_t) arrival]);
}

INSTANTIATE_TEST_SUITE_P (Rates, DiduvavIveroPreDelay,
                          ::testing::Values (PreDelayCase { 44100.0, 15154 }, PreDelayCase { 384000.0, 65976 }));

TEST (DiduvavIvero, DelayZeroReadsTheSampleJustWritten)
{
    auto g = std::make_unique<GadgetN03>();
    const auto r = run (*g, 44100.0, 64, { 0.0f, 0.5f, 1.0f, 1.0f }, copyToBoth (testsignals::impulse (1000)));
    EXPECT_EQ (firstNonZero (r.left), leftArrival);
}

// Decay sets the tank's loop gain: each round trip through both halves (21589 reference
// samples, 0.7245 s) passes decay^4, so Decay 1 (0.95) rings for RT60 = 60 / (80 log10
// (1 / 0.95)) * 0.7245 = 24.4 s. At Decay 0 (0.05) the tank itself dies within a few tenths
// of a second and what remains is the longest tank allpass ringing on its own (0.75 every
// 3931 samples at 44.1 kHz): RT60 = 60 / (20 log10 (1 / 0.75)) * 0.0891 s = 2.14 s.
struct DecayCase
{
    float decayKnob;
    double expectedRt60;
};

class DiduvavIveroDecay : public ::testing::TestWithParam<DecayCase> {};

TEST_P (DiduvavIveroDecay, ReverberationTime)
{
    const double fs = 44100.0;
    const int n = (int) (fs * 3.5);
    auto g = std::make_unique<GadgetN03>();
    const auto r = run (*g, fs, 512, { 0.0f, 0.0f, 1.0f, GetParam().decayKnob }, copyToBoth (testsignals::impulse (n)));

    // Least-squares slope of the energy in 50 ms windows from 1 s to 3.5 s, in dB per second.
    const int window = (int) (fs * 0.05);
    double st = 0.0, sl = 0.0, stt = 0.0, stl = 0.0;
    int count = 0;
    for (int start = (int) fs; start + window <= n; start += window)
    {
        double e = 0.0;
        for (int i = start; i < start + window; ++i)
            e += (double) r.left[(size_t) i] * r.left[(size_t) i];
        const double t = start / fs, level = 10.0 * std::log10 (e);
        st += t; sl += level; stt += t * t; stl += t * level;
        ++count;
    }
    const double slope = (count * stl - st * sl) / (count * stt - st * st);
    const double rt60 = -60.0 / slope;
    EXPECT_NEAR (rt60, GetParam().expectedRt60, GetParam().expectedRt60 * 0.1);
}

INSTANTIATE_TEST_SUITE_P (Knob, DiduvavIveroDecay,
                          ::testing::Values (DecayCase { 0.0f, 2.14 }, DecayCase { 1.0f, 24.4 }));

// The tank reads its modulation sine from a table shared by all instances; every entry must
// be the very float the double-precision formula gives, so the reverb's output is unchanged.
class ModulationSineTable : public ::testing::TestWithParam<double> {};

TEST_P (ModulationSineTable, HoldsExactlyTheFormulaForEveryCounterValue)
{
    const double rate = GetParam();
    const auto& table = GadgetN03::modulationSineTable (rate);
    ASSERT_GE (table.size(), (size_t) rate + 1);
    size_t mismatches = 0;
    for (size_t i = 0; i < table.size(); ++i)
        mismatches += table[i] != (float) std::sin ((double) ((float) i * dsp::twoPi) / rate) ? 1 : 0;
    EXPECT_EQ (mismatches, 0u);
    EXPECT_EQ (&table, &GadgetN03::modulationSineTable (rate));
}

INSTANTIATE_TEST_SUITE_P (Rates, ModulationSineTable, ::testing::Values (44100.0, 48000.0, 96000.0, 44100.5));

// A reverb made ready by its controls alone computes the sine itself; a prepared one reads the
// table. Both must give the same output to the bit over more than a full modulation period.
TEST (DiduvavIvero, TableAndFormulaGiveBitIdenticalOutput)
{
    auto formula = std::make_unique<GadgetN03>();
    auto tabled = std::make_unique<GadgetN03>();
    tabled->prepare (44100.0, 512);
    for (auto* g : { formula.get(), tabled.get() })
    {
        g->setParameters (0.3, 0.5, 1.0, 0.9, 0);
        g->reset();
    }

    const auto in = stereoNoise (50000, 0.5f);
    const auto a = processed (*formula, in, 512);
    const auto b = processed (*tabled, in, 512);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}
