#include "gadgets/GadgetN10.h"
#include "support/GadgetHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

using namespace gadgettest;
using namespace testsignals;

namespace
{
constexpr float lambda = 0.18155411f;

struct Filter
{
    GadgetN10 g;

    Filter (const Controls& controls, double fs = 44100.0) { setUp (g, fs, 512, controls); }

    std::vector<float> run (const std::vector<float>& x) { return processed (g, copyToBoth (x), 512).left; }

    // Steady gain of a sine in dB, over whole periods of the second half second.
    double sineGainDb (double f, float amplitude, double fs = 44100.0)
    {
        const int n = (int) fs;
        const int len = (int) (std::floor (0.5 * f) * fs / f);
        return gainDb (sineGain (g, fs, f, amplitude, n, len, 512));
    }
};

// The ladder at small signal (every diode conductance at its small-signal value), solved by
// elimination of its four node equations in double precision, with trapezoidal states.
std::vector<double> linearLadder (const std::vector<float>& x, double g, double k)
{
    const double kappa = 0.5446623, g1 = g * kappa, g4 = g * lambda;
    double s[4] = {};
    std::vector<double> out;
    for (float in : x)
    {
        // y1 = s1 + g (x - k y4) + g1 (y2 - y1);  y2 = s2 + g1 (y3 - y2) - g1 (y2 - y1);
        // y3 = s3 + g1 (y4 - y3) - g1 (y3 - y2);  y4 = s4 - g4 y4 - g1 (y4 - y3)
        double m[4][5] = { { 1 + g1, -g1, 0, g * k, s[0] + g * in },
                           { -g1, 1 + 2 * g1, -g1, 0, s[1] },
                           { 0, -g1, 1 + 2 * g1, -g1, s[2] },
                           { 0, 0, -g1, 1 + g1 + g4, s[3] } };
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (r != c)
                {
                    const double f = m[r][c] / m[c][c];
                    for (int j = c; j < 5; ++j)
                        m[r][j] -= f * m[c][j];
                }
        double y[4];
        for (int i = 0; i < 4; ++i)
            y[i] = m[i][4] / m[i][i];
        for (int i = 0; i < 4; ++i)
            s[i] = 2.0 * y[i] - s[i];
        out.push_back (k * y[3]);
    }
    return out;
}
} // namespace

struct NetworkCase
{
    double fs;
    float cutoff, reson;
    float expectedK;
    int length;   // short where the resonance builds up into self-oscillation
};

class ZeverodazNetwork : public ::testing::TestWithParam<NetworkCase> {};

TEST_P (ZeverodazNetwork, ClosedFormSolveMatchesTheNetworkAndScalesByK)
{
    const auto& c = GetParam();
    Filter f ({ c.cutoff, c.reson, 0.0f, 0.5f }, c.fs);

    // Quiet noise keeps every diode at its small-signal conductance.
    juce::Random random (3);
    std::vector<float> x ((size_t) c.length);
    for (auto& v : x)
        v = (random.nextFloat() - 0.5f) * 2e-3f;
    const auto out = f.run (x);
    EXPECT_EQ (f.g.getResonance(), c.expectedK);

    const float lo = std::log10 (40.0f);
    const float fc = std::min (std::pow (10.0f, (std::log10 (20000.0f) - lo) * c.cutoff + lo),
                               (float) c.fs * GadgetN10::maxCutoffRatio);
    const auto reference = linearLadder (x, std::tan (fc * 3.1415927f / (float) c.fs), c.expectedK);
    double peak = 0.0, worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        peak = std::max (peak, std::abs (reference[i]));
        worst = std::max (worst, std::abs (out[i] - reference[i]));
    }
    EXPECT_LT (worst, 1e-2 * peak);
}

INSTANTIATE_TEST_SUITE_P (Settings, ZeverodazNetwork, ::testing::Values (
    NetworkCase { 44100.0, 0.5f, 0.0f, 0.5f, 4000 },
    NetworkCase { 44100.0, 0.5f, 0.25f, 0.75f, 4000 },
    NetworkCase { 44100.0, 1.0f, 0.5f, 1.0f, 4000 },
    NetworkCase { 44100.0, 0.5f, 0.75f, 4.0f, 4000 },
    NetworkCase { 44100.0, 0.5f, 1.0f, 7.0f, 64 },
    NetworkCase { 44100.0, 0.0f, 0.5f, 1.0f, 4000 },     // 40 Hz: the stages barely conduct
    NetworkCase { 192000.0, 0.0f, 0.5f, 1.0f, 4000 },
    NetworkCase { 192000.0, 0.2f, 0.5f, 1.0f, 4000 },
    NetworkCase { 22050.0, 1.0f, 0.5f, 1.0f, 4000 }));   // top of the sweep held below half the rate

class ZeverodazStableResonance : public ::testing::TestWithParam<float> {};

TEST_P (ZeverodazStableResonance, ConstantInputSettlesAtKOverKPlusLambda)
{
    // In the steady state the last stage's leak (lambda) and the feedback (k) share the input.
    Filter f ({ 0.5f, GetParam(), 0.0f, 0.5f });
    const auto out = f.run (std::vector<float> (22050, 0.01f));
    const float k = f.g.getResonance();
    EXPECT_NEAR (out.back() / 0.01f, k / (k + lambda), 1e-4);
}

INSTANTIATE_TEST_SUITE_P (Knob, ZeverodazStableResonance, ::testing::Values (0.0f, 0.5f, 0.75f));

struct OpenCase
{
    double fs;
    double frequency;
};

class ZeverodazDefaults : public ::testing::TestWithParam<OpenCase> {};

TEST_P (ZeverodazDefaults, AreAWideOpenLadder)
{
    // k = 1, fc = 20 kHz (kept below half the rate at low rates), no sweep.
    Filter f ({ 1.0f, 0.5f, 0.0f, 0.5f }, GetParam().fs);
    EXPECT_NEAR (f.sineGainDb (GetParam().frequency, 0.01f, GetParam().fs), gainDb (1.0 / (1.0 + lambda)), 0.2);
}

INSTANTIATE_TEST_SUITE_P (Rates, ZeverodazDefaults, ::testing::Values (
    OpenCase { 44100.0, 100.0 }, OpenCase { 44100.0, 1000.0 }, OpenCase { 44100.0, 5000.0 },
    OpenCase { 22050.0, 1000.0 }, OpenCase { 32000.0, 1000.0 }, OpenCase { 40000.0, 1000.0 },
    OpenCase { 192000.0, 1000.0 }));

TEST (Zeverodaz, TopOfTheSweepStaysBelowHalfTheRate)
{
    for (double fs : { 22050.0, 32000.0, 40000.0 })
    {
        Filter f ({ 1.0f, 0.5f, 0.0f, 0.5f }, fs);
        const auto out = f.run (sine (0.3 * fs, fs, 8192, 0.5f));
        for (float v : out)
            ASSERT_TRUE (std::isfinite (v) && std::abs (v) < 2.0f) << fs;
    }
}

struct EnvCase
{
    float env;
    float amplitude;
    double minDb, maxDb;   // 2 kHz gain relative to Env 0.5 at the same level
};

class ZeverodazEnvelope : public ::testing::TestWithParam<EnvCase> {};

TEST_P (ZeverodazEnvelope, MovesTheCutoffWithTheLevel)
{
    const auto& c = GetParam();
    Filter moved ({ 0.7f, 0.5f, 0.0f, c.env }), still ({ 0.7f, 0.5f, 0.0f, 0.5f });
    const double db = moved.sineGainDb (2000.0, c.amplitude) - still.sineGainDb (2000.0, c.amplitude);
    EXPECT_GT (db, c.minDb);
    EXPECT_LT (db, c.maxDb);
}

INSTANTIATE_TEST_SUITE_P (Levels, ZeverodazEnvelope, ::testing::Values (
    EnvCase { 0.0f, 0.01f, -2.0, 0.0 },    // quiet: hardly moved
    EnvCase { 0.0f, 0.5f, -200.0, -40.0 }, // loud: below the middle the level closes the filter
    EnvCase { 1.0f, 0.01f, 0.0, 2.0 },
    EnvCase { 1.0f, 0.5f, 10.0, 20.0 }));  // above the middle it opens it

TEST (Zeverodaz, SilenceAfterSoundIsExactlyZero)
{
    for (auto controls : { std::array<float, 4> { 1.0f, 0.5f, 0.0f, 0.5f }, { 0.5f, 0.75f, 1.0f, 0.8f } })
    {
        Filter f (controls);
        juce::Random random (5);
        std::vector<float> x (88200, 0.0f);
        for (size_t i = 0; i < 22050; ++i)
            x[i] = random.nextFloat() - 0.5f;
        const auto out = f.run (x);
        EXPECT_TRUE (std::all_of (out.end() - 22050, out.end(), [] (float v) { return v == 0.0f; }));
    }
}

class ZeverodazRates : public ::testing::TestWithParam<double> {};

TEST_P (ZeverodazRates, StaysFiniteAndNeverAllocates)
{
    GadgetN10 g;
    expectSafeSweep (g, GetParam(), harshNoise(), { controlGrid (g.numControls), { 1, 64, 4096 }, 100.0f });
}

INSTANTIATE_TEST_SUITE_P (SampleRates, ZeverodazRates, ::testing::ValuesIn (hostRates));
