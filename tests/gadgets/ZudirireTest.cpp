#include "gadgets/GadgetN14.h"
#include "support/GadgetHarness.h"
#include "support/OracleComparison.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace gadgettest;

namespace
{
std::unique_ptr<GadgetN14> makeSwell (double rate, float sens, float attack, float depth)
{
    return makeGadget<GadgetN14> (rate, { sens, attack, depth, 0.0f }, 1.0f, 512);
}

// The fade is 50 ms + 2950 ms times the square of the knob, in whole samples.
int expectedRamp (float attack, double rate)
{
    return dsp::roundToInt ((double) (((attack * attack * 2950.0f + 50.0f) / 1000.0f) * (float) rate));
}

// Lag of the 80 Hz gain smoother behind a slow fade, in samples.
double smootherLag (double rate) { return rate / (2.0 * M_PI * 80.0); }
} // namespace

TEST (Zudirire, ShowsItselfWithThreeKnobs)
{
    GadgetN14 g;
    EXPECT_EQ (g.name, juce::String ("Zudirire"));
    EXPECT_EQ (g.pictureIndex, 13);
    EXPECT_EQ (g.numControls, 3);
    EXPECT_FALSE (g.hasImpulseSelector);
    const std::array<const char*, 3> labels { "Sens.", "Attack", "Depth" };
    const std::array<float, 3> defaults { 0.5f, 0.5f, 0.0f };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (g.controlLabels[i], juce::String (labels[i]));
        EXPECT_EQ (g.controlValues[i].load(), defaults[i]);
        EXPECT_EQ (g.controlIsSwitch[i], 0);
    }
    EXPECT_TRUE (g.description.startsWith ("Zudirire is an auto-swell effect"));
    EXPECT_TRUE (g.description.endsWith ("depth to the signal when it comes back."));
}

// Depth 0: the output is the input, 30 ms later (never more than 2047 samples), at full gain
// while nothing has triggered the swell.
struct LookaheadCase
{
    double rate;
    int samples;
};

class ZudirireLookahead : public ::testing::TestWithParam<LookaheadCase> {};

TEST_P (ZudirireLookahead, DepthZeroIsTheInputDelayedByTheLookahead)
{
    const auto c = GetParam();
    auto g = makeSwell (c.rate, 0.5f, 0.5f, 0.0f);

    // -40 dB, well below the -30 dB trigger: the swell never starts. The clicks come late
    // enough for the gain smoother, which starts from zero at reset, to have settled at full
    // gain even at 192 kHz (where the look-ahead is only 5.6 of its time constants).
    const int length = c.samples + 4000;
    const int atLeft = 3000, atRight = 3600;
    Stereo s { testsignals::impulse (length, atLeft, 0.01f), testsignals::impulse (length, atRight, -0.01f) };
    process (*g, s, 256);
    EXPECT_EQ (g->getLookahead(), c.samples);

    for (int i = 0; i < length; ++i)
    {
        ASSERT_NEAR (s.left[(size_t) i], i == atLeft + c.samples ? 0.01f : 0.0f, 1.0e-7f) << i;
        ASSERT_NEAR (s.right[(size_t) i], i == atRight + c.samples ? -0.01f : 0.0f, 1.0e-7f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, ZudirireLookahead,
    ::testing::Values (LookaheadCase { 22050.0, 661 }, LookaheadCase { 44100.0, 1323 }, LookaheadCase { 48000.0, 1440 },
                       LookaheadCase { 68200.0, 2046 }, LookaheadCase { 68267.0, 2047 }, LookaheadCase { 96000.0, 2047 },
                       LookaheadCase { 192000.0, 2047 }));

// The trigger sits at -60 dB times Sens.: a 441 Hz sine (its peak lands on a sample) either
// starts a fade or passes untouched. At Sens. 0 only levels above full scale trigger.
struct SensCase
{
    float sens;
    double levelDb;
    bool triggers;
};

class ZudirireSensitivity : public ::testing::TestWithParam<SensCase> {};

TEST_P (ZudirireSensitivity, TriggersOnlyAboveTheThreshold)
{
    const auto c = GetParam();
    const double rate = 44100.0;
    auto g = makeSwell (rate, c.sens, 0.5f, 0.0f);

    const int onset = 2000, length = 6000;
    const auto amplitude = (float) std::pow (10.0, c.levelDb / 20.0);
    auto tone = testsignals::sine (441.0, rate, length - onset, amplitude);
    std::vector<float> input ((size_t) onset, 0.0f);
    input.insert (input.end(), tone.begin(), tone.end());

    Stereo s { input, input };
    process (*g, s, 128);

    const int lookahead = g->getLookahead();
    if (! c.triggers)
    {
        for (int i = lookahead; i < length; ++i)
            ASSERT_NEAR (s.left[(size_t) i], input[(size_t) (i - lookahead)], 1.0e-5f * amplitude) << i;
        return;
    }

    // Heard 30 ms after the trigger the note is still deep in its fade: -60 dB plus the share
    // of the ramp already run.
    const int ramp = expectedRamp (0.5f, rate);
    const int from = onset + lookahead + 100, count = 400;
    const double measured = testsignals::gainDb (testsignals::amplitudeAt (s.left, 441.0, rate, from, count) / amplitude);
    const double counter = from + count / 2 - onset - smootherLag (rate);
    EXPECT_NEAR (measured, -60.0 + 60.0 * counter / ramp, 0.5);
}

INSTANTIATE_TEST_SUITE_P (Levels, ZudirireSensitivity,
    ::testing::Values (SensCase { 0.0f, -0.1, false }, SensCase { 0.0f, 0.2, true },
                       SensCase { 0.5f, -31.0, false }, SensCase { 0.5f, -29.0, true },
                       SensCase { 1.0f, -61.0, false }, SensCase { 1.0f, -59.0, true }));

// After a trigger the gain climbs a straight line in dB from -60 to 0 over the attack time.
// A quiet bed that never triggers makes the gain visible from the trigger on; a loud step
// at the onset triggers it.
struct AttackCase
{
    float attack;
    int rampAt44k;
};

class ZudirireAttack : public ::testing::TestWithParam<AttackCase> {};

TEST_P (ZudirireAttack, FadesInAlongAStraightLineInDecibels)
{
    const auto c = GetParam();
    const double rate = 44100.0;
    auto g = makeSwell (rate, 0.5f, c.attack, 0.0f);

    const int onset = 3000;
    const int length = onset + c.rampAt44k + 3000;
    std::vector<float> input ((size_t) length, 0.01f);
    for (int i = onset; i < length; ++i)
        input[(size_t) i] = 0.5f;

    Stereo s { input, input };
    process (*g, s, 512);
    ASSERT_EQ (g->getRampLength(), c.rampAt44k);
    ASSERT_EQ (g->getRampLength(), expectedRamp (c.attack, rate));

    const int lookahead = g->getLookahead();
    auto gainDbAt = [&] (int i) { return testsignals::gainDb (s.left[(size_t) i] / input[(size_t) (i - lookahead)]); };

    // Until the trigger everything passes at full gain, 30 ms late.
    for (int i = lookahead; i < onset; ++i)
        ASSERT_NEAR (s.left[(size_t) i], input[(size_t) (i - lookahead)], 1.0e-7f) << i;

    // The counter runs 1, 2, ... from the trigger sample; the 80 Hz smoother trails it slightly.
    for (double share : { 0.5, 0.75, 0.9 })
    {
        const int counter = (int) (share * c.rampAt44k);
        const double expected = -60.0 + 60.0 * (counter - smootherLag (rate)) / c.rampAt44k;
        EXPECT_NEAR (gainDbAt (onset + counter - 1), expected, 0.3) << share;
    }

    // The fade ends at full gain and stays there while the note holds.
    EXPECT_NEAR (gainDbAt (onset + c.rampAt44k + 1000), 0.0, 0.01);
    EXPECT_NEAR (gainDbAt (length - 1), 0.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Times, ZudirireAttack,
    ::testing::Values (AttackCase { 0.0f, 2205 },        // 50 ms
                       AttackCase { 0.5f, 34729 },       // 787.5 ms
                       AttackCase { 1.0f, 132300 }));    // 3 s

TEST (Zudirire, ClosingTheGateKeepsTheGainAndANewAttackFadesAgain)
{
    // Sens. 1: trigger above -60 dB, release below -63 dB; a 50 ms fade.
    const double rate = 44100.0;
    auto g = makeSwell (rate, 1.0f, 0.0f, 0.0f);
    const int ramp = expectedRamp (0.0f, rate);

    // A note, a gap long enough for the 50 ms detector release to fall below -63 dB,
    // then a second note.
    const int firstNote = 1000, gap = 20000, secondNote = firstNote + gap + 6000, length = secondNote + 6000;
    std::vector<float> input ((size_t) length, 0.0f);
    for (int i = firstNote; i < firstNote + 6000; ++i)
        input[(size_t) i] = 0.5f;
    for (int i = secondNote; i < length; ++i)
        input[(size_t) i] = 0.5f;

    Stereo s { input, input };
    process (*g, s, 333);
    const int lookahead = g->getLookahead();

    for (int note : { firstNote, secondNote })
    {
        // Heard 30 ms after its trigger, each note enters at the level the fade has reached.
        const double expected = -60.0 + 60.0 * (lookahead + 1 - smootherLag (rate)) / ramp;
        EXPECT_NEAR (testsignals::gainDb (s.left[(size_t) (note + lookahead)] / 0.5f), expected, 0.5) << note;
        EXPECT_NEAR (s.left[(size_t) (note + ramp + 1000)], 0.5f, 5.0e-6f) << note;
    }
}

TEST (Zudirire, DepthAddsAModulatedSignalOnBothSides)
{
    const double rate = 48000.0;
    const auto tone = testsignals::sine (330.0, rate, 24000, 0.05f);
    Stereo dry { tone, tone }, wet { tone, tone };
    process (*makeSwell (rate, 0.5f, 0.5f, 0.0f), dry, 256);
    process (*makeSwell (rate, 0.5f, 0.5f, 1.0f), wet, 256);

    // Fully wet the chorus and tremolo change the signal and the two sides differ (quarter
    // period apart); the level stays near that of the input.
    double differenceLR = 0.0, differenceDry = 0.0, level = 0.0;
    for (size_t i = 4800; i < tone.size(); ++i)
    {
        differenceLR += (wet.left[i] - wet.right[i]) * (wet.left[i] - wet.right[i]);
        differenceDry += (wet.left[i] - dry.left[i]) * (wet.left[i] - dry.left[i]);
        level += dry.left[i] * dry.left[i];
    }
    EXPECT_GT (differenceLR, 1.0e-3 * level);
    EXPECT_GT (differenceDry, 1.0e-2 * level);
    EXPECT_EQ (dry.left, dry.right);
}

namespace
{
// The gadget written out per sample as the model defines it, with the library's float
// functions every sample and the block structure of the oscillator phases and the end-of-block
// flushes: the reference for the optimised processing.
struct ZudirireReference
{
    struct Smoother
    {
        float b0 = 0.0f, b1 = 0.0f, a1 = 0.0f, s = 0.0f;

        void lowpass (float t) { const float g = 1.0f / (t + 1.0f); a1 = (t - 1.0f) * g; b0 = b1 = g * t; }
        float run (float x) { const float y = b0 * x + s; s = b1 * x - a1 * y; return y; }
    };

    static void flush (float& v) { if ((double) v >= -1.0e-8 && (double) v <= 1.0e-8) v = 0.0f; }

    static float argument (float& phase, float inc, int i)
    {
        const float offset = (float) i * inc;
        if (phase + offset > 6.2831855f)
            phase -= 6.2831855f;
        return offset + phase;
    }

    ZudirireReference (const Controls& c, double sampleRate) : fs (sampleRate)
    {
        const float rate = (float) fs;
        dryMix = 1.0f - c[2];
        wetMix = c[2];
        onThreshold = c[0] * -60.0f;
        offThreshold = c[0] * 3.0f + (onThreshold - 6.0f);
        rampLength = dsp::roundToInt ((double) (((std::pow (c[1], 2.0f) * 2950.0f + 50.0f) / 1000.0f) * rate));
        release = std::exp ((1.0f / rate) * -1000.0f / 50.0f);
        lookahead = std::min ((int) std::floor (fs * 30.0 / 1000.0), 2047);
        gain.lowpass (std::tan (251.32742f / rate));
        for (auto* s : { &tremoloL, &tremoloR, &delayL, &delayR })
            s->lowpass (std::tan (125.66371f / rate));
        minDelay = rate * 7.0f / 1000.0f;
        maxDelay = rate * 10.0f / 1000.0f;
    }

    void process (float* left, float* right, int n)
    {
        const float chorusInc = (float) ((double) (0.6f * 6.2831855f) / fs);
        const float tremoloInc = (float) ((double) (3.0f * 6.2831855f) / fs);
        for (int i = 0; i < n; ++i)
        {
            const float inL = left[i], inR = right[i];
            float x = std::abs (inL + inR) * 0.5f;
            if (! (x > env))
                x = (1.0f - release) * x + release * env;
            env = x;
            const float lv = env > 0.0f ? 20.0f * std::log10 (env) : -300.0f;
            if (on && lv < offThreshold)
                on = false;
            if (! on && lv > onThreshold)
            {
                on = true;
                counter = 0;
            }
            ++counter;
            float g = 1.0f;
            if (counter < rampLength)
                g = std::pow (10.0f, ((float) counter * 60.0f / (float) rampLength - 60.0f) / 20.0f);
            else
                counter = rampLength;
            const float gs = gain.run (g);

            lookL[(size_t) look] = inL;
            lookR[(size_t) look] = inR;
            const float wL = gs * lookL[(size_t) ((look + lookahead) & 2047)];
            const float wR = gs * lookR[(size_t) ((look + lookahead) & 2047)];
            look = look == 0 ? 2047 : look - 1;

            const float cL = chorus (bufL, delayL, zL, std::sin (argument (phaseCL, chorusInc, i)));
            const float cR = chorus (bufR, delayR, zR, std::sin (argument (phaseCR, chorusInc, i)));
            bufL[(size_t) j] = wL - cL * 0.2f;
            bufR[(size_t) j] = wR - cR * 0.2f;
            j = j == 0 ? 4095 : j - 1;
            flush (bufL[(size_t) j]);
            flush (bufR[(size_t) j]);

            const float tL = tremoloL.run (std::sin (argument (phaseL, tremoloInc, i)) * 0.1f + 1.0f);
            const float tR = tremoloR.run (std::sin (argument (phaseR, tremoloInc, i)) * 0.1f + 1.0f);
            left[i] = tL * wetMix * (cL + wL) * 0.5f + wL * dryMix;
            right[i] = tR * wetMix * (cR + wR) * 0.5f + wR * dryMix;
        }
        flush (env);
        for (auto* s : { &gain, &tremoloL, &tremoloR, &delayL, &delayR })
            flush (s->s);
        flush (zL);
        flush (zR);
        phaseL = phaseL + (float) n * tremoloInc;
        phaseR = phaseR + (float) n * tremoloInc;
        phaseCL = phaseCL + (float) n * chorusInc;
        phaseCR = phaseCR + (float) n * chorusInc;
    }

    float chorus (const std::vector<float>& buf, Smoother& smoother, float& z, float sc)
    {
        const float d = smoother.run ((sc * 0.5f + 0.5f) * (maxDelay - minDelay) + minDelay + 1.0f);
        const int k = (int) std::floor (d);
        const float f = d - (float) k;
        const float c = (1.0f - f) * buf[(size_t) ((j + k) & 4095)] + buf[(size_t) ((j + k + 1) & 4095)] - (1.0f - f) * z;
        z = c;
        return c;
    }

    double fs;
    float dryMix, wetMix, onThreshold, offThreshold, release, minDelay, maxDelay;
    int rampLength, lookahead;
    float env = 0.0f;
    int counter = GadgetN14::idleCounter;
    bool on = false;
    Smoother gain, tremoloL, tremoloR, delayL, delayR;
    std::vector<float> lookL = std::vector<float> (2048), lookR = std::vector<float> (2048);
    std::vector<float> bufL = std::vector<float> (4096), bufR = std::vector<float> (4096);
    int look = 2047, j = 4095;
    float phaseL = 0.0f, phaseR = 1.5707964f, phaseCL = 1.0f, phaseCR = 2.5707965f, zL = 0.0f, zR = 0.0f;
};

struct ReferenceCase
{
    double fs;
    Controls controls;
    int blocks;   // a block pattern of gadgettest::blockPattern
};
} // namespace

class ZudirireReferenceMatch : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P (ZudirireReferenceMatch, PluckedNotesInRaggedBlocks)
{
    const auto& c = GetParam();
    const auto input = pluckedNotes (c.fs, (int) (1.2 * c.fs));
    GadgetN14 g;
    setUp (g, c.fs, 4096, c.controls);
    ZudirireReference reference (c.controls, c.fs);

    const auto [out, expected] = sideBySide (input, blockPattern (c.blocks), g, reference);

    // The oscillators and the fade use sine and power kernels that are correctly rounded where
    // the library is one unit off now and then, and the gate compares the detector with the
    // thresholds turned into levels; together a difference at float rounding, no more.
    const double error = relativeErrorLevel (out, expected);
    EXPECT_LT (error, 1e-5) << "error level " << error;
}

INSTANTIATE_TEST_SUITE_P (RatesAndSettings, ZudirireReferenceMatch, ::testing::Values (
    ReferenceCase { 48000.0, { 1.0f, 1.0f, 1.0f, 0.0f }, 1 },    // every knob up
    ReferenceCase { 48000.0, { 0.5f, 0.5f, 0.0f, 0.0f }, 2 },    // defaults
    ReferenceCase { 44100.0, { 0.8f, 0.1f, 0.6f, 0.0f }, 3 },    // short fades, retriggered by each note
    ReferenceCase { 96000.0, { 0.6f, 0.3f, 0.4f, 0.0f }, 0 },
    ReferenceCase { 22050.0, { 0.9f, 0.0f, 1.0f, 0.0f }, 2 }));
