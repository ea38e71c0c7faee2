#include "gadgets/GadgetN07.h"
#include "support/GadgetHarness.h"
#include "support/OracleComparison.h"
#include "support/Signals.h"

using namespace gadgettest;

namespace
{
// Gain of the gadget for a steady sine after its filters have settled (Reson 1 rings for
// about a quarter of a second), measured on the last fifth of a second.
double settledGain (std::array<float, 4> controls, double frequency, double sampleRate, float amplitude)
{
    const int length = (int) sampleRate;
    auto gadget = makeGadget<GadgetN07> (sampleRate, controls);
    return sineGain (*gadget, sampleRate, frequency, amplitude, length, length / 5, 256);
}
} // namespace

// At full resonance the damping is 0.025, so each band-pass peaks with a gain of 1 / 0.025 = 40
// exactly at its formant: Course 0 puts the three filters at 250, 3340 and 4340 Hz, Course 1
// at 2950, 350 and 600 Hz. The other two filters add well under a percent there.
struct FormantCase { float course; double frequency; };
class VozidEzuzoZovedFormants : public ::testing::TestWithParam<FormantCase> {};

TEST_P (VozidEzuzoZovedFormants, PeakOfFortyAtEachFormant)
{
    const auto c = GetParam();
    const std::array<float, 4> controls { c.course, 1.0f, 0.0f, 0.5f };
    EXPECT_NEAR (settledGain (controls, c.frequency, 48000.0, 0.01f), 40.0, 0.4);

    // A few percent off the formant the gain has already fallen by half.
    EXPECT_LT (settledGain (controls, c.frequency * 1.03, 48000.0, 0.01f), 20.0);
}

INSTANTIATE_TEST_SUITE_P (Course, VozidEzuzoZovedFormants,
    ::testing::Values (FormantCase { 0.0f, 250.0 }, FormantCase { 0.0f, 3340.0 }, FormantCase { 0.0f, 4340.0 },
                       FormantCase { 1.0f, 2950.0 }, FormantCase { 1.0f, 350.0 }, FormantCase { 1.0f, 600.0 }));

// A loud note pushes the position to the end set with Env 1 and to the start set with Env 0,
// whatever the Course knob says, so the formant that rings is the other set's one.
struct EnvelopeCase { float course, env; double frequency; };
class VozidEzuzoZovedEnvelope : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P (VozidEzuzoZovedEnvelope, LoudNoteMovesTheFormants)
{
    const auto c = GetParam();
    EXPECT_NEAR (settledGain ({ c.course, 1.0f, 0.0f, c.env }, c.frequency, 48000.0, 2.0f), 40.0, 0.4);
}

INSTANTIATE_TEST_SUITE_P (Env, VozidEzuzoZovedEnvelope,
    ::testing::Values (EnvelopeCase { 0.0f, 1.0f, 2950.0 }, EnvelopeCase { 1.0f, 0.0f, 3340.0 }));

// Only band-pass outputs are heard: a steady level and a signal at half the sample rate, both
// passed unchanged by a dry path, die away completely.
struct DryCase { const char* name; float sign; };
class VozidEzuzoZovedDry : public ::testing::TestWithParam<DryCase> {};

TEST_P (VozidEzuzoZovedDry, NothingOfTheInputGetsThrough)
{
    Stereo signal (24000);
    for (int i = 0; i < signal.size(); ++i)
        signal.left[(size_t) i] = signal.right[(size_t) i] = (i % 2 == 0 ? 0.5f : 0.5f * GetParam().sign);
    process (*makeGadget<GadgetN07> (48000.0, { 0.5f, 0.5f, 0.0f, 0.5f }), signal, 256);

    for (size_t i = 12000; i < signal.left.size(); ++i)
        ASSERT_LT (std::abs (signal.left[i]), 1e-4f) << i;
}

INSTANTIATE_TEST_SUITE_P (Input, VozidEzuzoZovedDry,
    ::testing::Values (DryCase { "steady", 1.0f }, DryCase { "halfRate", -1.0f }));

// Below 8680 Hz the highest formant would pass half the sample rate, where the prewarped
// filter folds over. The gadget stops every formant at 0.45 of the rate: at 8 kHz the 4340 Hz
// formant rings at 3600 Hz, and every setting stays finite and bounded.
TEST (VozidEzuzoZoved, FormantsStayBelowHalfALowSampleRate)
{
    EXPECT_NEAR (settledGain ({ 0.0f, 1.0f, 0.0f, 0.5f }, 3600.0, 8000.0, 0.01f), 40.0, 1.0);

    for (const double rate : { 8000.0, 11025.0 })
    {
        const auto input = swellingNote (rate, 4000);
        for (const auto& controls : controlGrid (4))
        {
            auto output = input;
            process (*makeGadget<GadgetN07> (rate, controls), output, 64);
            ASSERT_LT (peak (output), 100.0f) << rate << " Hz, controls " << controls[0] << " " << controls[1] << " "
                                     << controls[2] << " " << controls[3];
        }
    }
}

//==============================================================================
// The gadget against a plain copy of its per-sample formulas, each function called where the
// formulas name it (six logarithms, three powers and three tangents per sample). The gadget
// may compute the same values another way; the difference must stay at the level of float
// rounding, 100 dB below the signal. (At full resonance a one-unit rounding difference in a
// coefficient already moves the output by a few parts in a million, and the library's float
// tangent and sine are themselves a unit off now and then, so the level seen there is 3e-6.)
namespace
{
class FormantReference
{
public:
    FormantReference (double rate, const Controls& c)
        : sampleRate (rate), fs ((float) rate), course (c[0])
    {
        k = 1.0f / std::pow (40.0f, (0.7f * c[1] + 0.3f) * 2.0f - 1.0f);
        const float lfoKnob = c[2];
        lfoDepth = 1.0f - (1.0f - lfoKnob) * (1.0f - lfoKnob);
        lfoRate = std::pow (10.0f, (std::log10 (10.0f) - std::log10 (0.1f)) * lfoKnob + std::log10 (0.1f));
        const float d = 2.0f * c[3] - 1.0f;
        envDepth = d * std::abs (d);
        const auto coefficient = [this] (float divisor) { return std::exp (((1.0f / fs) * -6.2831855f * 1000.0f) / divisor); };
        detector = coefficient (2.0f);
        attack = coefficient (40.0f);
        release = coefficient (200.0f);
    }

    void process (float* left, float* right, int n)
    {
        static constexpr float startFormant[3] { 250.0f, 3340.0f, 4340.0f };
        static constexpr float endFormant[3] { 2950.0f, 350.0f, 600.0f };
        const float a = (float) ((double) (lfoRate * 6.2831855f) / sampleRate);

        for (int i = 0; i < n; ++i)
        {
            const float inL = left[i], inR = right[i];

            const float x = std::abs (inL + inR) * 0.5f;
            p = detector * (x * x) + (1.0f - detector) * p;
            const float v = std::sqrt (p);
            const float c = v > e ? attack : release;
            e = (1.0f - c) * v + c * e;

            float b = course + e * envDepth;
            if (phase + (float) i * a > 6.2831855f)
                phase -= 6.2831855f;
            b = b + std::sin ((float) i * a + phase) * lfoDepth;
            b = b > 1.0f ? 1.0f : (b < 0.0f ? 0.0f : b);

            float outL = 0.0f, outR = 0.0f;
            for (int j = 0; j < 3; ++j)
            {
                float f = std::pow (10.0f, (std::log10 (endFormant[j]) - std::log10 (startFormant[j])) * b
                                               + std::log10 (startFormant[j]));
                f = std::min (f, fs * GadgetN07::highestFormantRatio);
                const float g = std::tan (f * 3.1415927f / fs);
                const float h = 1.0f / (g * k + 1.0f + g * g);
                outL += stage (inL, g, h, sA[0][j], sB[0][j]);
                outR += stage (inR, g, h, sA[1][j], sB[1][j]);
            }
            left[i] = outL;
            right[i] = outR;
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < 3; ++j)
            {
                flush (sA[ch][j]);
                flush (sB[ch][j]);
            }
        flush (p);
        flush (e);
        phase = phase + (float) n * a;
    }

private:
    float stage (float u, float g, float h, float& a, float& b) const
    {
        const float hp = (u - k * a - g * a - b) * h;
        const float bp = g * hp + a;
        a = bp + g * hp;
        const float lp = g * bp + b;
        b = lp + g * bp;
        return bp;
    }

    static void flush (float& x)
    {
        if ((double) x >= -1.0e-8 && (double) x <= 1.0e-8)
            x = 0.0f;
    }

    double sampleRate;
    float fs, course, k, lfoDepth, lfoRate, envDepth, detector, attack, release;
    float sA[2][3] {}, sB[2][3] {};
    float p = 0.0f, e = 0.0f, phase = 0.0f;
};

using OracleCase = std::tuple<double, Controls, int>;
class VozidEzuzoZovedReference : public ::testing::TestWithParam<OracleCase> {};
} // namespace

TEST_P (VozidEzuzoZovedReference, MatchesThePlainFormulasToFloatRounding)
{
    const auto [rate, controls, pattern] = GetParam();
    const auto input = pluckedNotes (rate, (int) (0.4 * rate));

    auto gadget = makeGadget<GadgetN07> (rate, controls);
    FormantReference reference (rate, controls);
    const auto [out, expected] = sideBySide (input, blockPattern (pattern), *gadget, reference);

    ASSERT_GT (peak (expected), 0.05f);
    EXPECT_LT (relativeErrorLevel (out, expected), 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (RatesSettingsAndBlocks, VozidEzuzoZovedReference,
    ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0),
                        ::testing::Values (Controls { 0.0f, 0.5f, 0.0f, 0.5f }, Controls { 0.3f, 1.0f, 0.7f, 0.9f },
                                           Controls { 1.0f, 0.8f, 1.0f, 0.0f }, Controls { 0.5f, 0.2f, 0.4f, 1.0f }),
                        ::testing::Values (0, 1, 2, 3)));
