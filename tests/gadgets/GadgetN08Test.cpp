#include "gadgets/Convolution.h"
#include "gadgets/GadgetN08.h"
#include "support/GadgetHarness.h"
#include "support/OracleComparison.h"
#include "support/PluckedStrings.h"
#include "support/Signals.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace gadgettest;

namespace
{
// Ready through its controls but never prepared: runs at 44.1 kHz and its engines pass the
// audio through, which leaves the tape model itself to measure.
std::unique_ptr<GadgetN08> tape (double limit, double flutter, double hiss, float inputGain = 1.0f)
{
    auto g = std::make_unique<GadgetN08>();
    g->setParameters (limit, flutter, hiss, 0.5, 0);
    g->inputGain = inputGain;
    g->reset();
    return g;
}
} // namespace

TEST (Dozoreradadod, OutputCompensationIsOneOverTheRootOfTheInputGain)
{
    EXPECT_FLOAT_EQ (GadgetN08::outputCompensation (1.0f), 1.0f);
    EXPECT_NEAR (GadgetN08::outputCompensation (10.0f), 1.0f / std::sqrt (10.0f), 1e-6f);   // +20 dB
    EXPECT_NEAR (GadgetN08::outputCompensation (100.0f), 1.0f / std::sqrt (33.0f), 1e-6f);  // capped

    const auto x = testsignals::sine (440.0, 44100.0, 2048, 0.8f);
    auto unity = tape (0.5, 0.0, 0.0, 1.0f);
    auto boosted = tape (0.5, 0.0, 0.0, 10.0f);
    const auto a = processed (*unity, copyToBoth (x), 256);
    const auto b = processed (*boosted, copyToBoth (x), 256);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (b.left[i], a.left[i] / std::sqrt (10.0f), 1e-6f) << i;
}

class SteadyDelays : public ::testing::TestWithParam<double> {};

TEST_P (SteadyDelays, FlutterZeroSettlesToFixedWowAndFlutterDelays)
{
    const double fs = GetParam();
    auto g = tape (0.5, 0.0, 0.0);
    g->prepare (fs, 512);
    g->reset();
    processed (*g, copyToBoth (testsignals::sine (220.0, fs, (int) (fs * 0.25), 0.3f)), 512);
    // Within the rounding of the single-precision smoothers.
    EXPECT_NEAR (g->getWowDelay(), 0.0035 * fs, 0.0035 * fs * 1e-4);
    EXPECT_NEAR (g->getFlutterDelay(), 0.0025 * fs, 0.0025 * fs * 1e-4);
}

INSTANTIATE_TEST_SUITE_P (Rates, SteadyDelays, ::testing::Values (44100.0, 96000.0));

TEST (Dozoreradadod, HissZeroDrawsNoNoiseAndIsDeterministic)
{
    auto silentA = tape (0.5, 0.0, 0.0);
    const auto quiet = processed (*silentA, copyToBoth (std::vector<float> (4096, 0.0f)), 256);
    for (float v : quiet.left)
        ASSERT_EQ (v, 0.0f);

    // Two instances seed their generators differently; without hiss and flutter nothing random
    // reaches the output.
    const auto x = testsignals::sine (150.0, 44100.0, 4096, 0.7f);
    auto a = tape (0.3, 0.0, 0.0);
    auto b = tape (0.3, 0.0, 0.0);
    EXPECT_EQ (processed (*a, copyToBoth (x), 256).left, processed (*b, copyToBoth (x), 256).left);

    auto noisy = tape (0.5, 0.0, 1.0);
    const auto hiss = processed (*noisy, copyToBoth (std::vector<float> (4096, 0.0f)), 256);
    double energy = 0.0;
    for (float v : hiss.left)
        energy += (double) v * v;
    EXPECT_GT (energy, 0.0);
}

// The limit lowpass stays open for quiet playing and closes to (Limit 0.5 + 0.25) 18 kHz
// once the level reaches 0 on its 18 log10 scale (a steady full-scale input).
struct LimitCase { double limit; float level; float cutoff; };
class LimitCutoff : public ::testing::TestWithParam<LimitCase> {};

TEST_P (LimitCutoff, FollowsThePlayingLevel)
{
    const auto c = GetParam();
    auto g = tape (c.limit, 0.0, 0.0);
    processed (*g, copyToBoth (std::vector<float> (22050, c.level)), 256);
    EXPECT_NEAR (g->getLimitCutoff(), c.cutoff, c.cutoff * 1e-4f);
}

INSTANTIATE_TEST_SUITE_P (Levels, LimitCutoff,
    ::testing::Values (LimitCase { 0.5, 0.001f, 20000.0f }, LimitCase { 1.0, 0.25f, 20000.0f },
                       LimitCase { 0.5, 1.0f, 9000.0f }, LimitCase { 0.0, 1.0f, 4500.0f },
                       LimitCase { 1.0, 1.0f, 13500.0f }));

TEST (Dozoreradadod, TheRecorderImpulseShapesTheProcessedSignal)
{
    const auto x = testsignals::sine (700.0, 44100.0, 4096, 0.5f);

    auto g = tape (0.5, 0.0, 0.0);
    g->prepare (44100.0, 256);
    g->reset();
    ASSERT_TRUE (testwait::waitFor ([&] { return g->impulsesReady(); }));
    const auto out = processed (*g, copyToBoth (x), 256);

    // The same tape without its speaker, then the recorder's impulse on its own.
    auto bare = tape (0.5, 0.0, 0.0);
    auto expected = processed (*bare, copyToBoth (x), 256).left;
    Convolution speaker;
    speaker.requestImpulse (0, 44100.0, 256);
    ASSERT_TRUE (testwait::waitFor ([&] { return speaker.isImpulseReady(); }));
    for (size_t start = 0; start < expected.size(); start += 256)
        speaker.processMono (expected.data() + start, 256);

    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (out.left[i], expected[i], 1e-6f) << i;
    EXPECT_EQ (out.left, out.right);
}

namespace
{
// The tape model written out sample by sample and channel by channel as it is defined, with
// its own generator from the same seed: the reference for the staged processing. The speaker
// impulse is left out (the gadget under test is never prepared, so its engines pass through).
struct TapeReference
{
    struct Bq { float b0, b1, b2, a1, a2; };
    struct St
    {
        float s1 = 0.0f, s2 = 0.0f;
        float run (const Bq& c, float x) { const float y = c.b0 * x + s1; s1 = c.b1 * x + s2 - c.a1 * y; s2 = c.b2 * x - c.a2 * y; return y; }
    };

    static Bq shelf (float G, double fs)
    {
        const float u = 1.0f / (float) std::tan (1757.5955810546875 / fs);
        const float q = std::sqrt (G) * std::sqrt (2.0f) * u, h = G * (u * u), n = q + 1.0f + h;
        return { (q + G + u * u) * G / n, (G - u * u) * (2.0f * G) / n, (G - q + u * u) * G / n, 2.0f * (1.0f - h) / n, (1.0f - q + h) / n };
    }

    static Bq peak (double W, float P, double fs)
    {
        const float D = 1.0f / (float) std::tan (W / fs), F = 2.0f * D / P + 1.0f + D * D;
        const float b1 = (2.0f - 2.0f * D * D) / F;
        return { (2.0f * P * D + 1.0f + D * D) / F, b1, (1.0f - 2.0f * P * D + D * D) / F, b1, (1.0f - 2.0f * D / P + D * D) / F };
    }

    static void flush (float& v) { if ((double) v >= -1.0e-8 && (double) v <= 1.0e-8) v = 0.0f; }

    TapeReference (double sampleRate, std::array<float, 3> c, float inputGain, juce::int64 seed)
        : fs (sampleRate), limit (c[0]), depth (c[1]), gain (inputGain), random (seed)
    {
        const float f = (float) fs;
        de = shelf (std::pow (10.0f, 0.3f), fs);
        pre = shelf (std::pow (10.0f, -0.3f), fs);
        low = peak (314.1592712402344, std::pow (10.0f, 0.0625f), fs);
        const float centre = 14000.0f > 0.49f * f ? 0.49f * f : 14000.0f;   // kept below half the rate
        high = peak (centre < 14000.0f ? (double) (centre * 3.1415927f) : 43982.296875, std::pow (10.0f, 0.1125f), fs);
        attack = std::exp (-5235.988f / f);
        release = std::exp (-209.43951f / f);
        detector = std::exp (-314.15927f / f);
        hissLevel = c[2] == 0.0f ? 0.0f : std::pow (10.0f, (c[2] * 50.0f - 100.0f) / 20.0f);
        wowRate = depth * 0.3f + 0.6f;
        wowMax = f * 0.007f;
        flutterRate = depth * 3.0f + 22.0f;
        flutterMax = f * 0.005f;
        const float t = std::tan (125.66371f / f), g = 1.0f / (t + 1.0f);
        sa1 = (t - 1.0f) * g;
        sb = g * t;
    }

    float gaussian()
    {
        float r1 = random.nextFloat();
        const float r2 = random.nextFloat();
        if (r1 <= 0.0f)
            r1 = 2.3283064e-10f;
        return std::sqrt (std::log (r1) * -2.0f) * std::cos (r2 * 6.2831855f);
    }

    float pinkNoise (int ch, float g)
    {
        auto& c = pink[ch];
        c[0] = g * 0.099046f + c[0] * 0.99765f;
        c[1] = g * 0.2965164f + c[1] * 0.963f;
        c[2] = g * 1.0526913f + c[2] * 0.57f;
        return c[1] + c[0] + c[2] + g * 0.1848f;
    }

    float smooth (float& s, float x) { const float y = sb * x + s; s = sb * x - sa1 * y; return y; }

    static float read (const std::vector<float>& b, int idx, float d)
    {
        const int k = (int) std::floor (d);
        const float phi = d - (float) k;
        return (1.0f - phi) * b[(size_t) ((idx + k) & 4095)] + phi * b[(size_t) ((idx + k + 1) & 4095)];
    }

    void process (float* left, float* right, int n)
    {
        const float a = std::pow (10.0f, std::log10 (std::min (gain, 33.0f)) * -0.5f), inverseA = 1.0f / a;
        const float flutterInc = (float) ((double) (flutterRate * 6.2831855f) / fs);
        const float wowInc = (float) ((double) (wowRate * 6.2831855f) / fs);
        const float f = (float) fs;
        const float slope = std::log10 (20000.0f / ((limit * 0.5f + 0.25f) * 2.0f * 9000.0f));

        for (int i = 0; i < n; ++i)
        {
            const float in[2] = { left[i], right[i] };
            float m[2], noise[2] = { 0.0f, 0.0f }, sat[2];
            for (int ch = 0; ch < 2; ++ch)
                m[ch] = highState[ch].run (high, lowState[ch].run (low, preState[ch].run (pre, in[ch])));
            if (hissLevel > 0.0f)
                for (int ch = 0; ch < 2; ++ch)
                    noise[ch] = pinkNoise (ch, gaussian());
            for (int ch = 0; ch < 2; ++ch)
                {
                sat[ch] = std::atan (hissLevel * noise[ch] * inverseA + m[ch]) / 1.5707964f;
                if (nudge && ++nudgeCount % 7 == 0)
                    sat[ch] = std::nextafter (sat[ch], 2.0f);
            }

            if (wowPhase + (float) i * wowInc > 6.2831855f)
                wowPhase -= 6.2831855f;
            const float jw = random.nextFloat() * depth * 0.5f * 3.1415927f;
            const float w = smooth (wowSmooth, std::sin ((float) i * wowInc + wowPhase + jw) * 0.5f * depth + 0.5f);
            if (flutterPhase + (float) i * flutterInc > 6.2831855f)
                flutterPhase -= 6.2831855f;
            const float jf = random.nextFloat() * depth * 0.5f * 3.1415927f;
            const float fl = smooth (flutterSmooth, std::sin ((float) i * flutterInc + flutterPhase + jf) * 0.5f * depth * 0.05f + 0.5f);
            const float dw = wowMax * w, df = flutterMax * fl;   // the minima are 0
            lastWow = dw;
            lastFlutter = df;

            float z[2];
            for (int ch = 0; ch < 2; ++ch)
            {
                const float v = read (wow[ch], idx, dw);
                wow[ch][(size_t) idx] = sat[ch];
                z[ch] = read (flutter[ch], idx, df);
                flutter[ch][(size_t) idx] = v;
            }
            idx = idx == 0 ? 4095 : idx - 1;

            const float x = std::abs ((in[0] + in[1]) * 0.5f);
            p = detector * (x * x) + (1.0f - detector) * p;
            const float v = std::sqrt (p);
            const float c = v > e ? attack : release;
            e = (1.0f - c) * v + c * e;

            const float level = 18.0f * std::log10 (e);
            float cutoff = 20000.0f;
            if (level > -10.0f)
                cutoff = std::max (100.0f, 20000.0f / std::pow (10.0f, slope * ((level + 10.0f) / 10.0f)));

            const float t = cutoff * 2.0f * 3.1415927f / f, g = 1.0f / (t + 1.0f), la1 = (t - 1.0f) * g, lb = g * t;
            float* out[2] = { left + i, right + i };
            for (int ch = 0; ch < 2; ++ch)
            {
                const float y = lb * z[ch] + limitState[ch];
                limitState[ch] = lb * z[ch] - la1 * y;
                *out[ch] = deState[ch].run (de, y) * a;
            }
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            for (auto* st : { &preState[ch], &lowState[ch], &highState[ch], &deState[ch] })
            {
                flush (st->s1);
                flush (st->s2);
            }
            flush (limitState[ch]);
        }
        flush (p);
        flush (e);
        flush (wowSmooth);
        flush (flutterSmooth);
        wowPhase = wowPhase + (float) n * wowInc;
        flutterPhase = flutterPhase + (float) n * flutterInc;
    }

    double fs;
    float limit, depth, gain;
    juce::Random random;
    Bq de {}, pre {}, low {}, high {};
    St deState[2], preState[2], lowState[2], highState[2];
    float limitState[2] = {}, p = 0.0f, e = 0.0f;
    float attack, release, detector, hissLevel, wowRate, wowMax, flutterRate, flutterMax, sa1, sb;
    std::array<float, 3> pink[2] = {};
    std::vector<float> wow[2] { std::vector<float> (4096), std::vector<float> (4096) };
    std::vector<float> flutter[2] { std::vector<float> (4096), std::vector<float> (4096) };
    int idx = 4095;
    float wowPhase = 0.0f, flutterPhase = 0.0f, wowSmooth = 0.0f, flutterSmooth = 0.0f;
    float lastWow = 0.0f, lastFlutter = 0.0f;
    bool nudge = false;   // one unit in the last place up on every seventh saturated sample
    int nudgeCount = 0;
};

struct TapeCase
{
    double fs;
    std::array<float, 3> controls;   // Limit, Flutter, Hiss
    float inputGain;
    float level;
};
} // namespace

class DozoreradadodReference : public ::testing::TestWithParam<TapeCase> {};

// The gadget works its library functions in double precision rounded once to float, so a
// sample may differ from the reference by a unit in the last place here and there; the noise
// must be the same sequence, drawn in the same order, and the difference stay below -100 dB
// (or within the model's own sensitivity to one-unit changes, where that is larger).
TEST_P (DozoreradadodReference, StagedProcessingMatchesTheModelWithinFloatRounding)
{
    const auto& c = GetParam();
    auto g = tape (c.controls[0], c.controls[1], c.controls[2], c.inputGain);
    g->sampleRate = c.fs;   // not prepared: the engines stay out of the way
    g->seedNoise (1234);
    g->reset();
    TapeReference reference (c.fs, c.controls, c.inputGain, 1234);
    TapeReference nudged (c.fs, c.controls, c.inputGain, 1234);
    nudged.nudge = true;

    const auto input = testsignals::pluckedStrings (c.fs, 20000, c.level);
    const auto [out, expected, other] = sideBySide (input, { 1, 100, 37, 128, 2048, 5, 64, 65 }, *g, reference, nudged);

    // At high rates the limit lowpass and the de-emphasis carry a change of one unit in the
    // last place far: the model itself, nudged by one unit on every seventh saturated sample,
    // moves by up to 4e-5 at 192 kHz. There the bound is twice that sensitivity.
    const double rounding = relativeErrorLevel (other, expected);
    const double error = relativeErrorLevel (out, expected);
    EXPECT_LT (error, std::max (1e-5, 2.0 * rounding)) << "nudged model: " << rounding;
    if (c.fs <= 48000.0)
    {
        EXPECT_LT (error, 1e-5);
    }
    EXPECT_NEAR (g->getWowDelay(), reference.lastWow, 1e-3f);   // the jitter draws in step
    EXPECT_NEAR (g->getFlutterDelay(), reference.lastFlutter, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P (RatesAndSettings, DozoreradadodReference, ::testing::Values (
    TapeCase { 48000.0, { 1.0f, 1.0f, 1.0f }, 1.0f, 0.8f },      // every knob up
    TapeCase { 44100.0, { 0.5f, 0.0f, 0.0f }, 1.0f, 0.8f },      // defaults: no modulation, no hiss
    TapeCase { 22050.0, { 0.2f, 0.5f, 0.4f }, 1.0f, 0.8f },      // the 14 kHz peak held below half the rate
    TapeCase { 96000.0, { 0.8f, 0.3f, 0.0f }, 10.0f, 3.0f },     // +20 dB into the tape: the limit closes
    TapeCase { 192000.0, { 0.0f, 1.0f, 0.7f }, 3.0f, 1.5f }));
