#include "gadgets/GadgetN04.h"
#include "support/GadgetHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace gadgettest;

namespace
{
// Magnitude of the bilinear-transform lowpass with Q = 2.6 at frequency f.
double lowpassGain (double f, double cutoff, double fs)
{
    const double w = std::tan (M_PI * f / fs) / std::tan (M_PI * cutoff / fs);
    return 1.0 / std::sqrt ((1.0 - w * w) * (1.0 - w * w) + (w / 2.6) * (w / 2.6));
}

float clampUnit (float x) { return std::min (1.0f, std::max (-1.0f, x)); }
} // namespace

// With Amount and Down at 0 the gadget is only its resonant lowpass (then the clamp): the
// cutoff runs from 20 Hz to 20 kHz on a log scale, with a Q of 2.6 (+8.3 dB) at the cutoff.
struct FilterCase
{
    float filterKnob;
    double sampleRate, frequency, cutoff;
    double toleranceDb = 0.05;
};

class ZedIveridiFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P (ZedIveridiFilter, ResonantLowpassResponse)
{
    const auto& c = GetParam();
    auto g = std::make_unique<GadgetN04>();
    const double measured = settledSineGain (*g, c.sampleRate, { 0.0f, 0.0f, c.filterKnob, 0.0f }, c.frequency,
                                             0.05f, (int) (c.sampleRate * 0.5));
    const double expected = lowpassGain (c.frequency, c.cutoff, c.sampleRate);
    EXPECT_NEAR (20.0 * std::log10 (measured), 20.0 * std::log10 (expected), c.toleranceDb);
}

INSTANTIATE_TEST_SUITE_P (Cutoffs, ZedIveridiFilter,
                          ::testing::Values (FilterCase { 1.0f, 44100.0, 1000.0, 20000.0 },
                                             FilterCase { 1.0f, 44100.0, 20000.0, 20000.0 },   // +8.30 dB peak
                                             FilterCase { 1.0f, 96000.0, 20000.0, 20000.0 },
                                             FilterCase { 1.0f, 96000.0, 30000.0, 20000.0 },
                                             FilterCase { 0.5f, 48000.0, 632.45553, 632.45553 },
                                             FilterCase { 0.0f, 44100.0, 20.0, 20.0 },          // resonance at 20 Hz
                                             FilterCase { 0.0f, 44100.0, 200.0, 20.0 },         // about -40 dB
                                             FilterCase { 0.0f, 96000.0, 20.0, 20.0, 0.2 },
                                             // Single-precision coefficients this close to DC lose
                                             // about 0.9 dB of the peak at 192 kHz.
                                             FilterCase { 0.0f, 192000.0, 20.0, 20.0, 1.2 }));

// The filtered signal is scaled by the slot's input gain once more and clamped to -1..1.
TEST (ZedIveridi, InputGainDrivesIntoTheClamp)
{
    const double fs = 44100.0;
    const auto in = copyToBoth (testsignals::sine (1000.0, fs, 4410, 0.4f));
    auto g = std::make_unique<GadgetN04>();

    const auto plain = run (*g, fs, 256, { 0.0f, 0.0f, 1.0f, 0.0f }, in);
    g->inputGain = 10.0f;   // +20 dB
    const auto driven = run (*g, fs, 256, { 0.0f, 0.0f, 1.0f, 0.0f }, in);

    for (size_t i = 0; i < in.left.size(); ++i)
        ASSERT_EQ (driven.left[i], clampUnit (10.0f * plain.left[i])) << i;
    EXPECT_EQ (peak (driven), 1.0f);
    EXPECT_NEAR (peak (plain), 0.4f, 0.01f);
}

TEST (ZedIveridi, ShaperKeepsZeroAndFullScale)
{
    for (float k : { 0.0f, 0.3f, 5.769231f, 200.0f })
    {
        EXPECT_EQ (GadgetN04::shape (1.0f, k), 1.0f) << k;
        EXPECT_EQ (GadgetN04::shape (-1.0f, k), -1.0f) << k;
        EXPECT_EQ (GadgetN04::shape (0.0f, k), 0.0f) << k;
    }
    EXPECT_GT (GadgetN04::shape (0.1f, 200.0f), 0.9f);   // full drive: almost a square
}

// Full Amount: 14 of the 16 bits go, leaving four levels, taken every 15 samples and passed
// through the shaper twice at its steepest (k = 200).
TEST (ZedIveridi, FullAmountLeavesFourLevelsRenewedEveryFifteenSamples)
{
    const double fs = 44100.0;
    const auto in = stereoNoise (3000, 1.5f);
    auto g = std::make_unique<GadgetN04>();

    const auto filtered = run (*g, fs, 300, { 0.0f, 0.0f, 1.0f, 0.0f }, in);
    const auto crushed = run (*g, fs, 300, { 1.0f, 0.0f, 1.0f, 0.0f }, in);
    EXPECT_EQ (g->getBitShift(), 14);
    EXPECT_FLOAT_EQ (g->getShaperK(), 200.0f);

    std::set<float> levels;
    for (int v : { -32768, -16384, 0, 16384 })
        levels.insert (GadgetN04::shape (GadgetN04::shape ((float) v / 32767.0f, 200.0f), 200.0f));

    std::set<float> seen;
    for (size_t i = 0; i < crushed.left.size(); ++i)
    {
        const float y = crushed.left[i];
        seen.insert (y);
        if (i < 14)
        {
            EXPECT_EQ (y, 0.0f) << i;   // nothing taken yet
        }
        else if ((i + 1) % 15 == 0)
        {
            const float q = GadgetN04::quantise (clampUnit (filtered.left[i]), 14);
            EXPECT_EQ (y, GadgetN04::shape (GadgetN04::shape (q, 200.0f), 200.0f)) << i;
        }
        else
        {
            EXPECT_EQ (y, crushed.left[i - 1]) << i;
        }
    }
    EXPECT_EQ (seen, levels);
}

// Below an Amount of 1/14 no bit is removed and the shaper runs once; above it the held value
// is shaped twice. Down holds every output for floor(49 Down) + 1 samples.
struct CrushCase
{
    float amount, down;
    int bitShift, holdLength;
    float shaperK;
};

class ZedIveridiCrush : public ::testing::TestWithParam<CrushCase> {};

TEST_P (ZedIveridiCrush, QuantisesShapesAndHolds)
{
    const auto& c = GetParam();
    const double fs = 48000.0;
    const auto in = stereoNoise (2000, 1.2f, 7);
    auto g = std::make_unique<GadgetN04>();

    const auto filtered = run (*g, fs, 100, { 0.0f, 0.0f, 1.0f, 0.0f }, in);
    const auto out = run (*g, fs, 100, { c.amount, c.down, 1.0f, 0.0f }, in);
    EXPECT_EQ (g->getBitShift(), c.bitShift);
    EXPECT_NEAR (g->getShaperK(), c.shaperK, c.shaperK * 1.0e-5f);

    const float k = g->getShaperK();
    const int renewal = c.bitShift + 1;
    float y = 0.0f;
    float held = 0.0f;
    for (int i = 0; i < (int) in.left.size(); ++i)
    {
        const float x = clampUnit (filtered.left[(size_t) i]);
        float v = x;
        if (c.bitShift > 0)
        {
            if ((i + 1) % renewal == 0)
                y = GadgetN04::quantise (x, c.bitShift);
            v = k > 0.0f ? GadgetN04::shape (y, k) : y;
        }
        if (k > 0.0f)
            v = GadgetN04::shape (v, k);
        if ((i + 1) % c.holdLength == 0)
            held = v;
        ASSERT_EQ (out.left[(size_t) i], held) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, ZedIveridiCrush,
                          ::testing::Values (CrushCase { 0.0f, 0.0f, 0, 1, 0.0f },
                                             CrushCase { 0.02f, 0.0f, 0, 1, 0.08161583f },   // A = 0.0396
                                             CrushCase { 0.5f, 0.0f, 10, 1, 5.7692307f },    // A = 0.75
                                             CrushCase { 1.0f, 0.5f, 14, 25, 200.0f },
                                             CrushCase { 0.0f, 1.0f, 0, 50, 0.0f }));      // held 50 samples

// A quiet signal into the 20 Hz filter at 192 kHz, one sample per block: the filter charges
// exactly as it does with larger blocks instead of being flushed back to zero every sample.
TEST (ZedIveridi, QuietInputChargesTheLowCornerWithSingleSampleBlocks)
{
    auto g = std::make_unique<GadgetN04>();
    const auto in = copyToBoth (std::vector<float> (20000, 0.001f));
    const auto bySample = run (*g, 192000.0, 1, { 0.0f, 0.0f, 0.0f, 0.0f }, in);
    const auto byBlock = run (*g, 192000.0, 256, { 0.0f, 0.0f, 0.0f, 0.0f }, in);
    EXPECT_EQ (bySample.left, byBlock.left);
    EXPECT_GT (bySample.left.back(), 0.0009f);
}
