/*
 * Tests the tube stage alone and in pairs, then the slot's catalogue and its edge cases. runStage
 * feeds one channel through a freshly prepared and reset TubeStage in fixed blocks, which the
 * level, silence and sine tests use. TubeReference restates one channel sample by sample, and the
 * pair test holds processPair to it and to itself under any block split. The last tests cover
 * selection outside the catalogue, pass-through before prepare and the fixed order of names,
 * pictures and controls.
 */
#include "gadgets/GadgetSlot.h"
#include "support/OracleComparison.h"
#include "support/PluckedStrings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The signal is taken by value and processed in place, with the last block shorter: 44100 samples
// in blocks of 256 make 172 full blocks and one of 68.
std::vector<float> runStage (std::vector<float> x, double sampleRate, int blockSize = 256)
{
    TubeStage stage;
    // Prepare comes before reset, the order the slot's own set-up follows.
    stage.prepare (sampleRate);
    stage.reset();
    for (size_t pos = 0; pos < x.size(); pos += (size_t) blockSize)
        stage.process (x.data() + pos, (int) std::min ((size_t) blockSize, x.size() - pos));
    return x;
}
} // namespace

TEST (TubeStage, GainsFromTheDrive)
{
    TubeStage stage;
    // The defaults match the model's formulas at a drive of 10: 10^(10/20) = 3.1623 before, and
    // 10^((12 - 10)/20) = 1.2589 after.
    EXPECT_NEAR (stage.preGain, 3.1623f, 1e-4f);
    EXPECT_NEAR (stage.postGain, 1.2589f, 1e-4f);
    // At 20 the formula gives 10^(-8/20) = 0.398, which the max with 1 lifts to unity.
    stage.setDrive (20.0f);
    EXPECT_EQ (stage.postGain, 1.0f);   // never below unity
}

TEST (TubeStage, SilenceStaysQuietFromTheFirstSampleAt44k)
{
    // One second of silence stays within 2e-5 of zero from the very first sample, so the stage
    // starts at its resting point at this rate.
    const auto y = runStage (std::vector<float> (44100, 0.0f), 44100.0);
    for (float v : y)
        ASSERT_LE (std::abs (v), 2e-5f);
}

TEST (TubeStage, QuiescentOffsetAt96kDecays)
{
    const auto y = runStage (std::vector<float> (8000, 0.0f), 96000.0);
    // At 96 kHz the first sample carries an offset of about 0.0013, and it has fallen below 3e-5
    // by sample 4000, about 42 ms in.
    EXPECT_NEAR (std::abs (y[0]), 0.0013f, 0.0004f);
    for (size_t i = 4000; i < y.size(); ++i)
        ASSERT_LE (std::abs (y[i]), 3e-5f) << i;
}

struct SineCase { float amplitude; float positivePeak; float negativePeak; float tolerance; };
class TubeStageSine : public ::testing::TestWithParam<SineCase> {};

TEST_P (TubeStageSine, AsymmetricPeaks)
{
    const auto& c = GetParam();
    const auto y = runStage (testsignals::sine (1000.0, 44100.0, 44100, c.amplitude), 44100.0);
    // Only the second half is measured, once the stage has settled.
    const auto [lo, hi] = std::minmax_element (y.begin() + 22050, y.end());
    EXPECT_NEAR (*hi, c.positivePeak, c.tolerance);
    EXPECT_NEAR (*lo, c.negativePeak, c.tolerance);

    double mean = 0.0;
    for (size_t i = 22050; i < y.size(); ++i)
        mean += y[i];
    // The coupling filter's coefficients hpB and hpC sum to zero, so no DC passes, and the mean
    // stays near zero despite the uneven peaks.
    EXPECT_NEAR (mean / 22050.0, 0.0, 0.01);
}

// At full level the positive peak tops the negative by 0.06; at 0.1 the two differ by only 0.003.
INSTANTIATE_TEST_SUITE_P (Levels, TubeStageSine, ::testing::Values (
    SineCase { 1.0f, 0.58f, -0.52f, 0.02f },
    SineCase { 0.1f, 0.097f, -0.094f, 0.004f }));

namespace
{
// One channel of the stage written out sample by sample exactly as the model defines it,
// with no block structure: the reference for the two-channel pass.
struct TubeReference
{
    // The reference starts from the stage's own rest values, so the two begin in the same state.
    float cathodeVoltage = TubeStage::restCathodeVoltage;
    float plateCurrent = TubeStage::restPlateCurrent;
    float gridCurrent = TubeStage::restGridCurrent;
    float couplingState = TubeStage::restCouplingState;

    float process (float x, double sampleRate, float drive)
    {
        const float fs = (float) sampleRate;
        const float invFs = 1.0f / fs;
        const float t = std::tan (94.24778f / fs);
        const float d0 = 1.0f / (t + 1.0f);
        const float hpA = (t - 1.0f) * d0, hpB = d0, hpC = -d0;
        // Drive is in decibels: at 10 these give 3.162 and 1.259.
        const float preGain = std::pow (10.0f, drive / 20.0f);
        const float postGain = std::max (1.0f, std::pow (10.0f, (12.0f - drive) / 20.0f));
        const float a = 0.001f, K = 100000.0f, supply = 300.0f;

        const float s = plateCurrent + gridCurrent;
        // m estimates a·v half a step ahead, so the cathode voltage takes a midpoint step of dv/dt
        // = K(s − a·v) rather than a plain Euler step.
        const float m = a * (cathodeVoltage + 0.5f * K * invFs * (s - a * cathodeVoltage));
        const float vNew = cathodeVoltage + K * invFs * (s - m);
        const float u = x * preGain - vNew;
        const float d = u + 1.5f;
        const float e = std::abs (d);
        const float f = (e + 3.0f) * e + 6.0f;
        // As |d| grows, f·e outweighs 12, so the fraction tends to the sign of d and p stays
        // between 100 and 300; at u = −1.5, d is 0 and p is exactly 200.
        float p = 200.0f - (f * d / (f * e + 12.0f)) * 100.0f;
        if (u > 0.0f)
            p = p * (1.0f - 0.006f * u);
        // At or below the threshold c equals u, which makes the grid current below zero; above it
        // the polynomial sets it.
        const float c = (double) u <= -0.251096833179776
                            ? u
                            : u * u * u * (8.42395e-6f - 9.449697e-12f * (u * u * u)) + 0.02942225f * u
                                  - 0.22971919f - 0.0006697137f * (u * u);
        plateCurrent = (supply - p) * 1e-5f;
        gridCurrent = (u - c) * 5e-6f;
        // A first-order filter in transposed form: the output uses the stored state, and the state
        // is updated from the new output.
        const float y = p * hpB + couplingState;
        couplingState = p * hpC - y * hpA;
        cathodeVoltage = vNew;
        // The filtered value is scaled down by 0.005 and then by the make-up gain.
        return y * 0.005f * postGain;
    }
};

// Two channels of the stage as the slot runs them, in one pass.
struct StagePair
{
    StagePair (double sampleRate, float drive)
    {
        for (auto& stage : stages)
        {
            stage.setDrive (drive);
            stage.prepare (sampleRate);
            stage.reset();
        }
    }

    void process (float* left, float* right, int n) { TubeStage::processPair (stages[0], stages[1], left, right, n); }

    std::array<TubeStage, 2> stages;
};

// The reference on both channels, one sample at a time.
struct ReferencePair
{
    void process (float* l, float* r, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            l[i] = left.process (l[i], sampleRate, drive);
            r[i] = right.process (r[i], sampleRate, drive);
        }
    }

    double sampleRate;
    float drive;
    TubeReference left, right;
};

struct PairCase
{
    double sampleRate;
    float level;   // peak of the plucked notes: 10 stands for a slot input gain of +20 dB
    float drive;
};
} // namespace

class TubeStagePair : public ::testing::TestWithParam<PairCase> {};

TEST_P (TubeStagePair, BothChannelsInOnePassMatchTheModel)
{
    const auto& c = GetParam();
    const auto input = testsignals::pluckedStrings (c.sampleRate, 12000, c.level);

    // Ragged blocks, from a single sample to more than the usual host block, beside the model.
    StagePair pair (c.sampleRate, c.drive), whole (c.sampleRate, c.drive);
    ReferencePair model { c.sampleRate, c.drive, {}, {} };
    const auto [out, expected] = gadgettest::sideBySide (input, { 1, 37, 128, 500, 3, 2048, 64 }, pair, model);

    // The block split changes nothing, not even the rounding.
    const auto [once] = gadgettest::sideBySide (input, { 0 }, whole);
    // Exact equality: the split into blocks may not change a single bit on either side.
    ASSERT_EQ (out.left, once.left);
    ASSERT_EQ (out.right, once.right);

    // The stage folds the model's constants and reorders its arithmetic to shorten the chain
    // from one sample to the next, so it differs from a literal evaluation by rounding only:
    // far below -100 dB of the signal.
    const double error = gadgettest::relativeErrorLevel (out, expected);
    EXPECT_LT (error, 1e-5) << "error level " << error;
    const auto& stages = pair.stages;
    const auto& left = model.left;
    const auto& right = model.right;
    // Each state is held to a relative 1e-5 plus an absolute floor sized to its magnitude, so
    // values near zero don't fail on rounding alone.
    EXPECT_NEAR (stages[0].cathodeVoltage, left.cathodeVoltage, 1e-5f * std::abs (left.cathodeVoltage) + 1e-6f);
    EXPECT_NEAR (stages[1].couplingState, right.couplingState, 1e-5f * std::abs (right.couplingState) + 1e-4f);
    EXPECT_NEAR (stages[0].plateCurrent, left.plateCurrent, 1e-5f * std::abs (left.plateCurrent) + 1e-9f);
    EXPECT_NEAR (stages[1].gridCurrent, right.gridCurrent, 1e-5f * std::abs (right.gridCurrent) + 1e-9f);
}

// Rates run from 22050 to 192000 at drive 10; levels 0.3, 1 and 10 and drives 0 and 20 are tried
// at chosen rates.
INSTANTIATE_TEST_SUITE_P (RatesLevelsDrives, TubeStagePair, ::testing::Values (
    PairCase { 22050.0, 1.0f, 10.0f }, PairCase { 44100.0, 0.3f, 10.0f }, PairCase { 44100.0, 1.0f, 10.0f },
    PairCase { 48000.0, 10.0f, 10.0f }, PairCase { 96000.0, 1.0f, 10.0f }, PairCase { 192000.0, 1.0f, 10.0f },
    PairCase { 48000.0, 1.0f, 0.0f }, PairCase { 48000.0, 1.0f, 20.0f }));

TEST (TubeStage, PairOnOneBufferRunsTheChannelsInTurn)
{
    auto x = testsignals::sine (440.0, 44100.0, 512, 0.8f);
    auto expected = x;
    TubeStage a, b, c, d;
    for (auto* s : { &a, &b, &c, &d })
        s->prepare (44100.0);
    c.process (expected.data(), 512);
    d.process (expected.data(), 512);
    // With both channel pointers on one buffer, the pair must equal running a over the whole
    // buffer and then b over its result, as c and d do on expected.
    TubeStage::processPair (a, b, x.data(), x.data(), 512);
    EXPECT_EQ (x, expected);
}

TEST (GadgetSlot, SelectionOutsideTheCatalogueFallsBackToTheFirst)
{
    GadgetSlot slot;
    for (int index : { 14, -1, 1000 })
    {
        // Selecting 5 first means a fallback shows up as a change back to the first gadget.
        slot.select (5);
        slot.select (index);
        EXPECT_EQ (slot.getCurrentGadget().name, juce::String ("Rureroveza")) << index;
    }
}

TEST (GadgetSlot, UnpreparedSlotPassesAudioEvenWithHot)
{
    GadgetSlot slot;
    auto left = testsignals::sine (440.0, 44100.0, 128), right = left;
    const auto original = left;
    // The slot is never prepared, so even with the tube stage on the audio must come out
    // unchanged.
    slot.process (left.data(), right.data(), 128, 120.0f, true);
    EXPECT_EQ (left, original);
    EXPECT_EQ (right, original);
}

TEST (GadgetSlot, CatalogueOrderAndPictures)
{
    GadgetSlot slot;
    const char* names[] = { "Rureroveza", "Zuzeza", "Zoruduvodo", "Zeverodaz", "Varuroveda", "Rozur Arizoz",
                            "Deriv Idiviz", "Zed Iveridi", "Dozoreradadod", "Diduvav Ivero", "Vozid Ezuzo Zoved",
                            "Vaduzavadura RA", "Dazari Rovazi", "Zudirire" };
    const int pictures[] = { 5, 10, 9, 8, 7, 1, 0, 3, 4, 2, 11, 6, 12, 13 };
    const int controls[] = { 4, 3, 3, 4, 3, 3, 4, 3, 3, 4, 4, 3, 4, 3 };
    for (int i = 0; i < 14; ++i)
    {
        const auto& g = slot.getGadget (i);
        EXPECT_EQ (g.name, juce::String (names[i]));
        EXPECT_EQ (g.pictureIndex, pictures[i]) << i;
        EXPECT_EQ (g.numControls, controls[i]) << i;
        // Only gadget 4 offers the impulse selector, and only gadgets 6 and 12 use their fourth
        // control as a switch.
        EXPECT_EQ (g.hasImpulseSelector, i == 4) << i;
        EXPECT_EQ (g.controlIsSwitch[3] != 0, i == 6 || i == 12) << i;
        EXPECT_TRUE (g.description.isNotEmpty()) << i;
    }
}
