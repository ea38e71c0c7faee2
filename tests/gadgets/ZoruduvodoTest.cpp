#include "gadgets/GadgetN05.h"
#include "support/GadgetHarness.h"
#include "support/OracleComparison.h"
#include "support/Signals.h"

#include <cstring>

using namespace gadgettest;

namespace
{
constexpr double rate = 48000.0;

// The tone knob's first-order filter, designed here in double precision from its corner law.
std::vector<double> toneFiltered (const std::vector<float>& x, double knob, double sampleRate)
{
    const bool highpass = knob > 0.5;
    const double u = highpass ? 2.0 * knob - 1.0 : 2.0 * knob;
    const double fc = highpass ? u * u * u * 7980.0 + 20.0 : u * u * u * 19900.0 + 100.0;
    const double t = std::tan (M_PI * fc / sampleRate);
    const double g = 1.0 / (t + 1.0);
    const double a1 = (t - 1.0) * g;
    const double b0 = highpass ? g : g * t;
    const double b1 = highpass ? -g : g * t;

    std::vector<double> y (x.size());
    double s = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        y[i] = b0 * x[i] + s;
        s = b1 * x[i] - a1 * y[i];
    }
    return y;
}
} // namespace

// Without feed the pedal is a tone filter into an arctangent clipper. The slot has already
// multiplied the input by its gain G; the gadget divides G out before the filter and puts it
// back in front of the clipper, so G works as drive: atan (G * tone (x)) * 2 / pi.
struct DriveCase { float tone; float inputGain; float expectedPeak; };
class ZoruduvodoWithoutFeed : public ::testing::TestWithParam<DriveCase> {};

TEST_P (ZoruduvodoWithoutFeed, IsToneFilterIntoSoftClipperDrivenByInputGain)
{
    const auto c = GetParam();
    const auto dry = testsignals::sine (440.0, rate, 4800, 0.5f);

    Stereo signal (4800);
    for (size_t i = 0; i < dry.size(); ++i)
        signal.left[i] = signal.right[i] = dry[i] * c.inputGain;
    process (*makeGadget<GadgetN05> (rate, { 0.0f, 0.5f, c.tone, 0.0f }, c.inputGain), signal, 256);

    const auto toned = toneFiltered (dry, c.tone, rate);
    float peak = 0.0f;
    for (size_t i = 0; i < dry.size(); ++i)
    {
        const double expected = std::atan (c.inputGain * toned[i]) * 2.0 / M_PI;
        ASSERT_NEAR (signal.left[i], expected, 2e-6) << i;
        ASSERT_EQ (signal.left[i], signal.right[i]) << i;
        if (i >= dry.size() / 2)
            peak = std::max (peak, signal.left[i]);
    }
    EXPECT_NEAR (peak, c.expectedPeak, 2e-4f);
}

// Settled peaks of a 0.5 sine at 440 Hz: atan (0.5 G |H|) * 2 / pi with the filter's gain |H|.
INSTANTIATE_TEST_SUITE_P (ToneAndDrive, ZoruduvodoWithoutFeed,
    ::testing::Values (DriveCase { 0.5f, 1.0f, 0.29516f },     // 20 kHz lowpass: nearly neutral
                       DriveCase { 0.5f, 10.0f, 0.87433f },    // +20 dB of drive
                       DriveCase { 0.0f, 1.0f, 0.07024f },     // 100 Hz lowpass
                       DriveCase { 1.0f, 3.0f, 0.04750f },     // 8 kHz highpass
                       DriveCase { 0.25f, 1.0f, 0.29162f }));  // 2.6 kHz lowpass

// Once the expander has closed on silence, a small click comes back inverted after the loop
// delay (2047 samples at Freq 0, 8 at Freq 1), amplified by the full loop gain 1.7 * 2 / pi,
// and keeps growing into a howl.
struct LoopCase { float freq; int expectedDelay; };
class ZoruduvodoLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P (ZoruduvodoLoop, ClickReturnsInvertedAfterTheLoopDelay)
{
    const auto c = GetParam();
    constexpr int settle = 9600;   // the 20 Hz delay smoother comes to rest
    Stereo signal (settle + 2 * c.expectedDelay + 64);
    signal.left[settle] = signal.right[settle] = 0.01f;
    process (*makeGadget<GadgetN05> (rate, { 1.0f, c.freq, 0.5f, 0.0f }), signal, 512);

    const auto& y = signal.left;
    // A silent input keeps a fully open loop silent: nothing circulates to howl with.
    EXPECT_TRUE (std::all_of (y.begin(), y.begin() + settle, [] (float x) { return x == 0.0f; }));

    int loudest = settle + 4;
    for (int i = settle + 4; i < settle + c.expectedDelay + 4; ++i)
        if (std::abs (y[(size_t) i]) > std::abs (y[(size_t) loudest]))
            loudest = i;

    EXPECT_EQ (loudest - settle, c.expectedDelay);
    EXPECT_NEAR (y[(size_t) loudest] / y[settle], -1.7 * 2.0 / M_PI, 0.03);
    EXPECT_GT (std::abs (y[(size_t) (settle + 2 * c.expectedDelay)]), std::abs (y[(size_t) loudest]));
}

INSTANTIATE_TEST_SUITE_P (Freq, ZoruduvodoLoop,
    ::testing::Values (LoopCase { 0.0f, 2047 }, LoopCase { 1.0f, 8 }));

// Playing above the threshold keeps the loop shut: once the envelope has risen past it the
// output is exactly what it would be with no feed at all.
class ZoruduvodoLoudInput : public ::testing::TestWithParam<float> {};

TEST_P (ZoruduvodoLoudInput, NeverFeedsBack)
{
    const float feed = GetParam();
    // Full feed puts the threshold at 0 dB, so "loud" means peaks above 1 once the slot's gain is in.
    const auto note = testsignals::sine (220.0, rate, 9600, 3.0f);

    Stereo withFeed (note, note), withoutFeed (note, note);
    process (*makeGadget<GadgetN05> (rate, { feed, 0.7f, 0.5f, 0.0f }), withFeed, 128);
    process (*makeGadget<GadgetN05> (rate, { 0.0f, 0.7f, 0.5f, 0.0f }), withoutFeed, 128);

    constexpr size_t risen = 480;   // 10 ms for the envelope to pass the threshold
    EXPECT_EQ (std::memcmp (withFeed.left.data() + risen, withoutFeed.left.data() + risen,
                            sizeof (float) * (note.size() - risen)), 0);
    EXPECT_EQ (std::memcmp (withFeed.right.data() + risen, withoutFeed.right.data() + risen,
                            sizeof (float) * (note.size() - risen)), 0);
}

INSTANTIATE_TEST_SUITE_P (Feed, ZoruduvodoLoudInput, ::testing::Values (0.3f, 0.7f, 1.0f));

// At host rates below 40 kHz the tone knob's upper corners (up to 20 kHz) lie past half the
// sample rate, where the prewarped filter turns unstable; the corner is held just below half
// the rate instead, so the middle of the knob stays nearly neutral there too.
struct LowRateCase { double sampleRate; float tone; };
class ZoruduvodoLowRate : public ::testing::TestWithParam<LowRateCase> {};

TEST_P (ZoruduvodoLowRate, ToneStaysStableAndNearlyNeutralInTheMiddle)
{
    const auto c = GetParam();
    const auto note = testsignals::sine (440.0, c.sampleRate, 8000, 0.5f);
    Stereo signal (note, note);
    process (*makeGadget<GadgetN05> (c.sampleRate, { 0.0f, 0.5f, c.tone, 0.0f }), signal, 256);

    ASSERT_TRUE (allFinite (signal));
    const float peak = *std::max_element (signal.left.begin() + 4000, signal.left.end());
    const double neutral = std::atan (0.5) * 2.0 / M_PI;
    EXPECT_NEAR (peak, neutral, c.tone == 0.5f ? 0.003 : 0.03);
}

INSTANTIATE_TEST_SUITE_P (Rates, ZoruduvodoLowRate,
    ::testing::Values (LowRateCase { 22050.0, 0.5f }, LowRateCase { 32000.0, 0.5f },
                       LowRateCase { 22050.0, 0.45f }, LowRateCase { 32000.0, 0.4f }));

namespace
{
// The gadget written out per sample as the model defines it, with the library's float
// functions every sample and the end-of-block flushes: the reference for the staged
// processing with inline kernels.
struct ZoruduvodoReference
{
    struct Section
    {
        float b0 = 0.0f, b1 = 0.0f, a1 = 0.0f, s = 0.0f;

        void design (float t, bool highpass)
        {
            const float g = 1.0f / (t + 1.0f);
            a1 = (t - 1.0f) * g;
            b0 = highpass ? g : g * t;
            b1 = highpass ? -g : g * t;
        }
        float run (float x) { const float y = b0 * x + s; s = b1 * x - a1 * y; return y; }
    };

    static void flush (float& v) { if ((double) v >= -1.0e-8 && (double) v <= 1.0e-8) v = 0.0f; }

    ZoruduvodoReference (const Controls& c, double sampleRate, float inputGain) : g (inputGain)
    {
        const float sr = (float) sampleRate;
        float fc = dsp::ToneControl::cornerFrequency (c[2]);
        fc = std::min (fc, 0.49f * sr);
        toneL.design (std::tan (3.1415927f * fc / sr), c[2] > 0.5f);
        toneR = toneL;
        feedAmount = 0.85f * c[0];
        const float u = 1.0f - c[1];
        delayTarget = u * u * u * u * 2039.0f + 8.0f;
        attack = detector = std::exp (((1.0f / sr) * -6.2831855f * 1000.0f) / 5.0f);
        release = std::exp (((1.0f / sr) * -6.2831855f * 1000.0f) / (5000.0f - 4000.0f * c[0]));
        threshold = std::pow (10.0f, (40.0f * (c[0] * c[0] * c[0]) - 40.0f) / 10.0f);
        inverseThreshold = 1.0f / threshold;
        ratio = 4.0f * c[0] + 3.0f;
        gainS.design (std::tan (62.831856f / sr), false);
        delayS = gainS;
    }

    void process (float* left, float* right, int n)
    {
        const float invG = 1.0f / g;
        for (int i = 0; i < n; ++i)
        {
            const float inL = left[i], inR = right[i];
            const float tL = toneL.run (invG * inL), tR = toneR.run (invG * inR);
            const float dS = delayS.run (delayTarget);
            const int whole = (int) std::floor (dS);
            const float f = dS - (float) whole;
            const float fl = (1.0f - f) * bufL[(size_t) ((w - whole) & 2047)] + f * bufL[(size_t) ((w - whole - 1) & 2047)];
            const float fr = (1.0f - f) * bufR[(size_t) ((w - whole) & 2047)] + f * bufR[(size_t) ((w - whole - 1) & 2047)];
            const float x = std::abs ((inL + inR) * 0.5f);
            p = detector * (x * x) + (1.0f - detector) * p;
            const float c = p > e ? attack : release;
            e = (1.0f - c) * p + c * e;
            float gain = 1.0f;
            active = false;
            if (threshold > e)
            {
                gain = std::pow (e * inverseThreshold, ratio * 0.5f - 0.5f);
                active = gain != 1.0f;
            }
            const float gs = gainS.run (gain);
            const float fb = active ? 2.0f * (1.0f - gs) * feedAmount : 0.0f;
            const float outL = std::atan (g * tL - fb * fl) * 0.63661975f;
            const float outR = std::atan (g * tR - fb * fr) * 0.63661975f;
            left[i] = outL;
            right[i] = outR;
            bufL[(size_t) w] = outL;
            flush (bufL[(size_t) w]);
            bufR[(size_t) w] = outR;
            flush (bufR[(size_t) w]);
            w = (w + 1) & 2047;
        }
        flush (toneL.s);
        flush (toneR.s);
        flush (p);
        flush (e);
        flush (gainS.s);
        flush (delayS.s);
    }

    float g, feedAmount, delayTarget, attack, detector, release, threshold, inverseThreshold, ratio;
    Section toneL, toneR, gainS, delayS;
    float p = 0.0f, e = 0.0f;
    bool active = false;
    std::vector<float> bufL = std::vector<float> (2048), bufR = std::vector<float> (2048);
    int w = 0;
};

struct ZoruduvodoCase
{
    double fs;
    Controls controls;
    float inputGain;
    int blocks;   // a block pattern of gadgettest::blockPattern
};
} // namespace

class ZoruduvodoReferenceMatch : public ::testing::TestWithParam<ZoruduvodoCase> {};

// The gadget works the power and the arctangent in double precision rounded once to float, so
// a sample may differ from the reference by a unit in the last place here and there; even in a
// howling loop that carries such differences round, they stay below -100 dB.
TEST_P (ZoruduvodoReferenceMatch, PluckedNotesInRaggedBlocks)
{
    const auto& c = GetParam();
    auto input = pluckedNotes (c.fs, (int) (1.2 * c.fs));
    for (auto* side : { &input.left, &input.right })
        for (auto& x : *side)
            x *= c.inputGain;
    auto g = makeGadget<GadgetN05> (c.fs, c.controls, c.inputGain);
    ZoruduvodoReference reference (c.controls, c.fs, c.inputGain);

    const auto [out, expected] = sideBySide (input, blockPattern (c.blocks), *g, reference);
    const double error = relativeErrorLevel (out, expected);
    EXPECT_LT (error, 1e-5) << "error level " << error;
}

INSTANTIATE_TEST_SUITE_P (RatesAndSettings, ZoruduvodoReferenceMatch, ::testing::Values (
    ZoruduvodoCase { 48000.0, { 1.0f, 1.0f, 1.0f, 0.0f }, 1.0f, 1 },    // every knob up
    ZoruduvodoCase { 48000.0, { 0.0f, 0.5f, 0.5f, 0.0f }, 1.0f, 2 },    // defaults
    ZoruduvodoCase { 44100.0, { 0.7f, 0.3f, 0.2f, 0.0f }, 3.0f, 3 },    // driven, long loop
    ZoruduvodoCase { 96000.0, { 0.5f, 0.8f, 0.8f, 0.0f }, 1.0f, 0 },
    ZoruduvodoCase { 22050.0, { 0.9f, 0.6f, 0.45f, 0.0f }, 2.0f, 2 }));
