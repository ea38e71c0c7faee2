#include "gadgets/GadgetN02.h"
#include "support/GadgetHarness.h"
#include "support/OracleComparison.h"

#include <gtest/gtest.h>

#include <complex>
#include <memory>

using namespace gadgettest;

namespace
{
constexpr double twoPiD = 2.0 * M_PI;

// Corner in Hz of an allpass stage, recovered from its pole coefficient a1 = (t - 1) / (t + 1).
double stageCorner (const dsp::OnePoleFilter& stage, double sampleRate)
{
    const double t = (1.0 + stage.a1) / (1.0 - stage.a1);
    return std::atan (t) * sampleRate / M_PI;
}

// Response of the static chain (every corner at its base value) mixed half and half with the
// chain input, with the feedback taken from the previous chain output.
std::complex<double> staticResponse (double f, double fs, double loopGain)
{
    const std::complex<double> zInv = std::polar (1.0, -twoPiD * f / fs);
    std::complex<double> ap = 1.0;
    for (float corner : GadgetN02::baseCorners)
    {
        const double t = std::tan ((double) (corner * dsp::pi) / fs);
        const double a = (1.0 - t) / (1.0 + t);
        ap *= (a - zInv) / (1.0 - a * zInv);
    }
    return 0.5 * (1.0 + ap) / (1.0 - loopGain * zInv * ap);
}

// Unwrapped phase of the static chain: pi per stage at DC falling to 0 at Nyquist.
double chainPhase (double f, double fs)
{
    double phi = 0.0;
    for (float corner : GadgetN02::baseCorners)
        phi += M_PI - 2.0 * std::atan (std::tan (M_PI * f / fs) / std::tan ((double) (corner * dsp::pi) / fs));
    return phi;
}

double frequencyAtPhase (double target, double fs)
{
    double lo = 1.0, hi = fs * 0.49;
    for (int i = 0; i < 60; ++i)
    {
        const double mid = std::sqrt (lo * hi);
        (chainPhase (mid, fs) > target ? lo : hi) = mid;
    }
    return std::sqrt (lo * hi);
}
} // namespace

// With no sweep the chain sits at its six base corners: notches where its phase reaches an
// odd multiple of pi whatever the feedback; elsewhere the feedback, taken from the previous
// chain output, lifts the response by up to 1 / (1 - loop gain).
struct StaticCase
{
    float feedbackKnob;
    double loopGain;
};

class RozurArizozStatic : public ::testing::TestWithParam<StaticCase> {};

TEST_P (RozurArizozStatic, NotchesAndPeaksOfTheFixedChain)
{
    const double fs = 44100.0;
    auto g = std::make_unique<GadgetN02>();
    const Controls controls { 0.0f, 0.7f, GetParam().feedbackKnob, 0.0f };

    std::vector<double> frequencies { 100.0, 5000.0 };
    for (double turns : { 5.0, 4.0, 3.0, 2.0, 1.0 })
        frequencies.push_back (frequencyAtPhase (turns * M_PI, fs));

    for (double f : frequencies)
    {
        const double expected = std::abs (staticResponse (f, fs, GetParam().loopGain));
        const double measured = settledSineGain (*g, fs, controls, f, 0.1f, 8192);
        EXPECT_NEAR (measured, expected, 0.005 + 0.01 * expected) << f << " Hz";
    }

    // A deep notch at phase 3 pi; at DC the chain passes unchanged and the loop gain shows
    // plainly: 1 / (1 - 0.8) = 5 with full feedback, 1 without.
    EXPECT_LT (settledSineGain (*g, fs, controls, frequencyAtPhase (3.0 * M_PI, fs), 0.1f, 8192), 0.005);
    const auto dc = run (*g, fs, 512, controls, copyToBoth (std::vector<float> (20000, 0.1f)));
    EXPECT_NEAR (dc.left.back() / 0.1f, 1.0 / (1.0 - GetParam().loopGain), 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (Feedback, RozurArizozStatic,
                          ::testing::Values (StaticCase { 0.0f, 0.0 }, StaticCase { 1.0f, 0.8 }));

// A full sweep at 1 Hz: every corner moves between a tenth and ten times its base value, and
// the top one never rises above 20 kHz whatever the host rate.
class RozurArizozSweepRange : public ::testing::TestWithParam<double> {};

TEST_P (RozurArizozSweepRange, CornersSpanTwoDecadesAndTheTopStageStopsAt20k)
{
    const double fs = GetParam();
    auto g = std::make_unique<GadgetN02>();
    setUp (*g, fs, 8, { 1.0f, 0.5f, 0.0f, 0.0f });

    std::array<double, GadgetN02::numStages> lowest, highest;
    lowest.fill (1.0e9);
    highest.fill (0.0);

    std::array<float, 8> l {}, r {};
    const int blocks = (int) (fs * 1.05) / 8;
    for (int b = 0; b < blocks; ++b)
    {
        g->process (l.data(), r.data(), 8, 120.0f);
        for (int k = 0; k < GadgetN02::numStages; ++k)
        {
            const double corner = stageCorner (g->getStage (0, k), fs);
            lowest[(size_t) k] = std::min (lowest[(size_t) k], corner);
            highest[(size_t) k] = std::max (highest[(size_t) k], corner);
            EXPECT_EQ (g->getStage (0, k).a1, g->getStage (1, k).a1);
        }
    }

    for (int k = 0; k < GadgetN02::numStages - 1; ++k)
    {
        const double base = GadgetN02::baseCorners[(size_t) k];
        EXPECT_NEAR (lowest[(size_t) k], base * 0.1, base * 0.001) << k;
        EXPECT_NEAR (highest[(size_t) k], base * 10.0, base * 0.01) << k;
    }
    EXPECT_NEAR (lowest[5], 260.0, 0.3);
    EXPECT_NEAR (highest[5], 20000.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, RozurArizozSweepRange, ::testing::Values (44100.0, 96000.0));

// The coefficients are refreshed every eighth sample, counted across block boundaries: with
// blocks of 5 the refreshes fall on samples 0, 8, 16 ..., inside the blocks.
TEST (RozurArizoz, CoefficientRefreshCountsAcrossBlocks)
{
    const double fs = 44100.0;
    auto g = std::make_unique<GadgetN02>();
    setUp (*g, fs, 5, { 1.0f, 1.0f, 0.5f, 0.0f });

    const double increment = 200.0 * twoPiD / fs;
    std::array<float, 5> l {}, r {};
    l[0] = r[0] = 1.0f;
    for (int b = 0; b < 40; ++b)
    {
        g->process (l.data(), r.data(), 5, 120.0f);
        l.fill (0.0f);
        r.fill (0.0f);

        const int lastRefresh = (5 * b + 4) / 8 * 8;
        const double theta = std::fmod (lastRefresh * increment, twoPiD);
        const double tri = theta < M_PI ? 2.0 * theta / M_PI - 1.0 : -2.0 * theta / M_PI + 3.0;
        EXPECT_NEAR (stageCorner (g->getStage (0, 0), fs), 160.0 * std::pow (10.0, tri), 0.05) << "block " << b;
    }

    // And the output does not depend on how the audio is cut into blocks.
    const auto in = stereoNoise (3000, 0.5f);
    const auto byOne = run (*g, fs, 1, { 1.0f, 1.0f, 1.0f, 0.0f }, in);
    const auto byFive = run (*g, fs, 5, { 1.0f, 1.0f, 1.0f, 0.0f }, in);
    EXPECT_LT (maxDifference (byOne, byFive), 1.0e-3f);
}

// A 200 Hz oscillator advances by many periods within one large block; the per-sample wrap
// keeps it on time, so the sweep after each block is where a 200 Hz triangle should be.
TEST (RozurArizoz, FastOscillatorKeepsRunningOverLargeBlocks)
{
    const double fs = 44100.0;
    const int block = 4096;
    auto g = std::make_unique<GadgetN02>();
    setUp (*g, fs, block, { 1.0f, 1.0f, 0.0f, 0.0f });

    const double increment = 200.0 * twoPiD / fs;
    std::vector<float> l ((size_t) block), r ((size_t) block);
    for (int b = 1; b <= 6; ++b)
    {
        g->process (l.data(), r.data(), block, 120.0f);
        const double theta = std::fmod ((b * block - 8) * increment, twoPiD);
        const double tri = theta < M_PI ? 2.0 * theta / M_PI - 1.0 : -2.0 * theta / M_PI + 3.0;
        EXPECT_NEAR (std::log10 (stageCorner (g->getStage (0, 0), fs) / 160.0), tri, 0.002) << "block " << b;
    }
}

namespace
{
class PhaserReference
{
public:
    PhaserReference (double rate, const Controls& c)
        : sampleRate (rate), fs ((float) rate), amount (c[0]), feedback (c[2] * 0.8f),
          lfoRate (std::pow (200.0f, 2.0f * c[1] - 1.0f))
    {
    }

    void process (float* left, float* right, int n)
    {
        const float a = (float) ((double) (lfoRate * 6.2831855f) / sampleRate);
        float* io[2] { left, right };

        for (int i = 0; i < n; ++i)
        {
            for (float& phase : phases)
                if (phase + (float) i * a > 6.2831855f)
                    phase -= 6.2831855f;

            if (counter >= 8)
            {
                counter = 0;
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float theta = (float) i * a + phases[ch];
                    const float tri = theta < 3.1415927f ? 2.0f * theta / 3.1415927f - 1.0f : -2.0f * theta / 3.1415927f + 3.0f;
                    const float d = std::pow (10.0f, tri * amount);
                    for (int k = 0; k < 6; ++k)
                    {
                        float fc = GadgetN02::baseCorners[(size_t) k] * d;
                        if (k == 5)
                            fc = std::min (fc, 20000.0f);
                        fc = std::min (fc, 0.49f * fs);
                        const float t = std::tan (fc * 3.1415927f / fs);
                        const float g = 1.0f / (t + 1.0f);
                        b0[ch][k] = (1.0f - t) * g;
                        b1[ch][k] = (-1.0f - t) * g;
                        a1[ch][k] = (t - 1.0f) * g;
                    }
                }
            }
            ++counter;

            for (int ch = 0; ch < 2; ++ch)
            {
                const float u = io[ch][i] + feedback * lastOut[ch];
                float y = u;
                for (int k = 0; k < 6; ++k)
                {
                    const float x = y;
                    y = b0[ch][k] * x + s[ch][k];
                    s[ch][k] = b1[ch][k] * x - a1[ch][k] * y;
                }
                lastOut[ch] = y;
                io[ch][i] = u * 0.5f + y * 0.5f;
            }
        }

        for (float& phase : phases)
            phase = phase + (float) n * a;
        for (int ch = 0; ch < 2; ++ch)
        {
            for (float& state : s[ch])
                flush (state);
            flush (lastOut[ch]);
        }
    }

private:
    static void flush (float& x)
    {
        if ((double) x >= -1.0e-8 && (double) x <= 1.0e-8)
            x = 0.0f;
    }

    double sampleRate;
    float fs, amount, feedback, lfoRate;
    float phases[2] {}, lastOut[2] {};
    float b0[2][6] {}, b1[2][6] {}, a1[2][6] {}, s[2][6] {};
    int counter = 8;
};

using OracleCase = std::tuple<double, Controls, int>;
class RozurArizozReference : public ::testing::TestWithParam<OracleCase> {};
} // namespace

TEST_P (RozurArizozReference, MatchesThePlainFormulasToFloatRounding)
{
    const auto [rate, controls, pattern] = GetParam();
    const auto input = pluckedNotes (rate, (int) (0.4 * rate));

    auto gadget = makeGadget<GadgetN02> (rate, controls);
    PhaserReference reference (rate, controls);
    const auto [out, expected] = sideBySide (input, blockPattern (pattern), *gadget, reference);

    ASSERT_GT (peak (expected), 0.05f);
    EXPECT_LT (relativeErrorLevel (out, expected), 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (RatesSettingsAndBlocks, RozurArizozReference,
    ::testing::Combine (::testing::Values (22050.0, 48000.0, 96000.0),
                        ::testing::Values (Controls { 0.5f, 0.5f, 0.5f, 0.0f }, Controls { 1.0f, 1.0f, 1.0f, 0.0f },
                                           Controls { 1.0f, 0.8f, 0.9f, 0.0f }, Controls { 0.2f, 0.1f, 0.0f, 0.0f }),
                        ::testing::Values (0, 1, 2, 3)));
