#include "gadgets/GadgetN10.h"
#include "support/GadgetHarness.h"
#include "support/OracleComparison.h"
#include "support/PluckedStrings.h"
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

namespace
{
// The whole gadget written out per sample and per channel as the model defines it, ladder in
// double precision, with the block structure of the oscillator phase and the end-of-block
// flushes: the reference for the optimised processing.
struct ZeverodazReference
{
    struct Channel
    {
        float xp = 0.0f;
        double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
    };

    static double tanhRatio (double q) { return ((q + 105.0) * q + 945.0) / ((15.0 * q + 420.0) * q + 945.0); }

    static float ladder (Channel& c, float input, double g, double k)
    {
        const double kappa = 0.5446623, lambdaD = 0.18155411;
        const double x = input;
        const double xm = (x + (double) c.xp) * 0.5 - k * c.s4;
        const double G0 = g * tanhRatio (xm * xm);
        const double G1 = g * kappa * tanhRatio ((kappa * (c.s2 - c.s1)) * (kappa * (c.s2 - c.s1)));
        const double G2 = g * kappa * tanhRatio ((kappa * (c.s3 - c.s2)) * (kappa * (c.s3 - c.s2)));
        const double G3 = g * kappa * tanhRatio ((kappa * (c.s4 - c.s3)) * (kappa * (c.s4 - c.s3)));
        const double G4 = g * lambdaD * tanhRatio ((lambdaD * c.s4) * (lambdaD * c.s4));
        const double S1 = c.s1, S2 = c.s2, S3 = c.s3, S4 = c.s4;

        const double N = (((S1 + S2 + S3 + S4 + G0 * x) * G1 + (S3 + S2 + S4)) * G2 + (S3 + S4) + (2 * S3 + 2 * S4) * G1) * G3
                         + S4 + 2 * S4 * G1 + (3 * S4 * G1 + 2 * S4) * G2;
        const double M = (((k * G0 + G4 + 4) * G1 + G4 + 3) * G2 + ((2 * G4 + 4) * G1 + G4) + 2) * G3
                         + G4 + (2 * G4 + 2) * G1 + ((3 * G4 + 3) * G1 + 2 * G4 + 2) * G2 + 1;
        const double y4 = N / M;
        const double y3 = ((G4 + 1 + G3) * y4 - S4) / G3;
        const double y2 = ((G3 + 1 + G2) * y3 - S3 - y4 * G3) / G2;
        const double y1 = ((G2 + 1 + G1) * y2 - S2 - y3 * G2) / G1;
        const double d1 = (y2 - y1) * G1, d2 = (y3 - y2) * G2, d3 = (y4 - y3) * G3;
        c.s1 = S1 + 2 * ((x - k * y4) * G0 + d1);
        c.s2 = S2 + 2 * (d2 - d1);
        c.s3 = S3 + 2 * (d3 - d2);
        c.s4 = S4 - 2 * (y4 * G4 + d3);
        c.xp = input;
        return (float) (k * y4);
    }

    static void flush (double& v) { if (v >= -1.0e-8 && v <= 1.0e-8) v = 0.0; }
    static void flush (float& v)  { if ((double) v >= -1.0e-8 && (double) v <= 1.0e-8) v = 0.0f; }

    ZeverodazReference (const Controls& c, double sampleRate) : controls (c), fs (sampleRate) {}

    void process (float* left, float* right, int n)
    {
        const float sr = (float) fs;
        const float reson = controls[1], lfoKnob = controls[2], d = 2.0f * controls[3] - 1.0f;
        const float k = reson < 0.5f ? reson + 0.5f : (reson - 0.5f) * 12.0f + 1.0f;
        const float cc = (1.0f / sr) * -6.2831855f * 1000.0f;
        const float detector = std::exp (cc * 0.5f), attack = std::exp (cc / 40.0f), release = std::exp (cc / 200.0f);
        const float envDepth = d * std::abs (d), lfoDepth = lfoKnob * lfoKnob * 0.5f;
        const float rate = std::pow (10.0f, (std::log10 (5.0f) - std::log10 (0.1f)) * lfoKnob + std::log10 (0.1f));
        const float inc = (float) ((double) (rate * 6.2831855f) / fs);
        const float lo = std::log10 (40.0f), span = std::log10 (20000.0f) - lo;

        for (int i = 0; i < n; ++i)
        {
            const float x = std::abs ((left[i] + right[i]) * 0.5f);
            p = detector * (x * x) + (1.0f - detector) * p;
            const float v = std::sqrt (p);
            const float c = v > e ? attack : release;
            e = (1.0f - c) * v + c * e;

            const float offset = (float) i * inc;
            if (phase + offset > 6.2831855f)
                phase -= 6.2831855f;
            float pos = controls[0] + e * envDepth + std::sin (offset + phase) * lfoDepth;
            pos = pos > 1.0f ? 1.0f : (pos < 0.0f ? 0.0f : pos);
            const float fc = std::min (std::pow (10.0f, span * pos + lo), sr * GadgetN10::maxCutoffRatio);
            const float g = std::tan (fc * 3.1415927f / sr);

            left[i] = ladder (l, left[i], g, k);
            right[i] = ladder (r, right[i], g, k);
        }

        for (auto* ch : { &l, &r })
            for (auto* v : { &ch->s1, &ch->s2, &ch->s3, &ch->s4 })
                flush (*v);
        flush (p);
        flush (e);
        phase = phase + (float) n * inc;
    }

    Controls controls;
    double fs;
    Channel l, r;
    float p = 0.0f, e = 0.0f, phase = 0.0f;
};

struct ReferenceCase
{
    double fs;
    Controls controls;
};
} // namespace

class ZeverodazReferenceMatch : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P (ZeverodazReferenceMatch, PluckedNotesInRaggedBlocks)
{
    const auto& c = GetParam();
    const auto input = testsignals::pluckedStrings (c.fs, 48000, 0.8f);
    Filter f (c.controls, c.fs);
    ZeverodazReference reference (c.controls, c.fs);

    const auto [out, expected] = sideBySide (input, { 1, 100, 37, 128, 2048, 5, 64 }, f.g, reference);

    // The solve is arranged differently from the closed form, so the two differ by rounding
    // in double precision; in the single-precision output that is at most a last-bit flip
    // now and then, far below the -100 dB allowed (measured up to 9e-8 of the peak).
    const double relative = maxDifference (out, expected) / std::max (1e-3f, peak (expected));
    EXPECT_LT (relative, 1e-6) << "worst relative difference " << relative;
}

INSTANTIATE_TEST_SUITE_P (RatesAndSettings, ZeverodazReferenceMatch, ::testing::Values (
    ReferenceCase { 48000.0, { 1.0f, 1.0f, 1.0f, 1.0f } },      // every knob up: the heaviest setting
    ReferenceCase { 48000.0, { 1.0f, 0.5f, 0.0f, 0.5f } },      // defaults: the cutoff never moves
    ReferenceCase { 44100.0, { 0.3f, 0.8f, 0.6f, 0.2f } },      // the level closes, the oscillator sweeps
    ReferenceCase { 96000.0, { 0.0f, 0.5f, 0.5f, 1.0f } },      // from 40 Hz
    ReferenceCase { 192000.0, { 0.5f, 1.0f, 0.3f, 0.7f } },     // k = 7
    ReferenceCase { 48000.0, { 0.4f, 1.0f, 0.0f, 0.5f } },      // k = 7, ringing on at a fixed cutoff
    ReferenceCase { 22050.0, { 0.9f, 0.2f, 1.0f, 0.9f } }));    // cutoff held below half the rate
