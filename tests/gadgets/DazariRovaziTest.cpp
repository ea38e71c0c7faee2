/*
 * Tests the rotary-speaker gadget: its fixed identity, how fast the two rotors spin up for each
 * knob setting, and the dry/wet law. It also checks the delay window an impulse returns through,
 * that a mono input leaves in two different channels, and that unseeded instances start at
 * different angles. The last suite runs the gadget and RotorReference side by side over plucked
 * notes in several block patterns. The reference draws its start angles from the same seed the
 * gadget is given, so both outputs can be compared sample by sample.
 */
#include "gadgets/GadgetN13.h"
#include "support/GadgetHarness.h"
#include "support/OracleComparison.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace gadgettest;

namespace
{
// Different on each side, drawn from one generator in turn.
Stereo noise (int numSamples, int seed, float amplitude = 0.8f)
{
    // Left and right draws alternate from one seeded generator, so the channels differ but each
    // run repeats exactly.
    Stereo s (numSamples);
    juce::Random r (seed);
    for (size_t i = 0; i < s.left.size(); ++i)
    {
        s.left[i] = (r.nextFloat() * 2.0f - 1.0f) * amplitude;
        s.right[i] = (r.nextFloat() * 2.0f - 1.0f) * amplitude;
    }
    return s;
}

// A prepared, reset rotor with fixed start angles, so that runs can be compared sample by sample.
std::unique_ptr<GadgetN13> makeRotor (double rate, float slow, float fast, float mix, float speed)
{
    auto g = std::make_unique<GadgetN13>();
    g->seedRotorAngles (1234);
    setUp (*g, rate, 512, { slow, fast, mix, speed });
    return g;
}
} // namespace

TEST (DazariRovazi, ShowsItselfWithFourControlsTheLastOneASwitch)
{
    GadgetN13 g;
    EXPECT_EQ (g.name, juce::String ("Dazari Rovazi"));
    EXPECT_EQ (g.pictureIndex, 12);
    EXPECT_EQ (g.numControls, 4);
    EXPECT_FALSE (g.hasImpulseSelector);
    const std::array<const char*, 4> labels { "Slow LFO", "Fast LFO", "Dry/Wet", "Slow/Fast" };
    const std::array<float, 4> defaults { 0.5f, 0.5f, 1.0f, 0.0f };
    // Only the fourth control, the slow/fast selector, is a switch.
    const std::array<int, 4> switches { 0, 0, 0, 1 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (g.controlLabels[i], juce::String (labels[i]));
        EXPECT_EQ (g.controlValues[i].load(), defaults[i]);
        EXPECT_EQ ((int) g.controlIsSwitch[i], switches[i]);
    }
    EXPECT_TRUE (g.description.startsWith ("The Dazari Rovazi is a simplified emulation"));
    EXPECT_TRUE (g.description.endsWith ("if the hot switch is being pushed. "));
    EXPECT_FALSE (g.description.endsWith ("  "));
}

// Speeds from the knob laws: slow 0.25..2 Hz, fast 5..8.3 Hz, both exponential; the horn runs
// 0.1 Hz above the drum.
struct SpeedCase
{
    double rate;
    // speedSwitch above 0.5 selects the fast knob; expectedHz is the drum's target speed, and the
    // horn's is 0.1 Hz higher.
    float slow, fast, speedSwitch;
    float expectedHz;
};

class DazariRovaziSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P (DazariRovaziSpeed, RotorsSpinUpFromStandstillTheHornFirst)
{
    const auto c = GetParam();
    auto g = makeRotor (c.rate, c.slow, c.fast, 1.0f, c.speedSwitch);

    EXPECT_EQ (g->getBassRotorSpeed(), 0.0f);
    EXPECT_EQ (g->getTrebleRotorSpeed(), 0.0f);

    // Run silence one sample at a time and note when each rotor reaches 90 % of its speed.
    const int total = (int) (2.5 * c.rate);
    float l = 0.0f, r = 0.0f;
    int bassAt = -1, trebleAt = -1;
    for (int i = 0; i < total; ++i)
    {
        g->process (&l, &r, 1, 120.0f);
        if (i == 0)
        {
            // After one sample, a bilinear one-pole starting from zero gives the target times tan
            // (pi f / fs) / (1 + tan): at 22050 Hz the 2 Hz drum glide reaches about 0.03 % of it.
            EXPECT_LT (g->getBassRotorSpeed(), 0.01f * c.expectedHz);
            EXPECT_LT (g->getTrebleRotorSpeed(), 0.02f * c.expectedHz);
        }
        if (bassAt < 0 && g->getBassRotorSpeed() >= 0.9f * c.expectedHz)
            bassAt = i;
        if (trebleAt < 0 && g->getTrebleRotorSpeed() >= 0.9f * (c.expectedHz + 0.1f))
            trebleAt = i;
    }

    // The single-precision 2 Hz glide settles a little short at high rates (its pole lies
    // within 1e-4 of one), hence the 0.3 % allowance.
    EXPECT_NEAR (g->getBassRotorSpeed(), c.expectedHz, 3.0e-3f * c.expectedHz);
    EXPECT_NEAR (g->getTrebleRotorSpeed(), c.expectedHz + 0.1f, 3.0e-3f * c.expectedHz);

    // First-order glides of 2 Hz (drum) and 10 Hz (horn): 90 % after ln 10 / (2 pi f).
    const double ln10 = std::log (10.0);
    // ln 10 / (2 pi 2) is about 0.183 s for the drum, and ln 10 / (2 pi 10) is about 0.037 s for
    // the horn.
    EXPECT_NEAR (bassAt / c.rate, ln10 / (2.0 * M_PI * 2.0), 0.002);
    EXPECT_NEAR (trebleAt / c.rate, ln10 / (2.0 * M_PI * 10.0), 0.001);
}

// Switch 0.4 is below 0.5 and so selects the slow knob; at 1.0 that knob gives its top speed, 2
// Hz.
INSTANTIATE_TEST_SUITE_P (Speeds, DazariRovaziSpeed,
    ::testing::Values (SpeedCase { 44100.0, 0.5f, 0.5f, 1.0f, 6.4420495f },   // sqrt (5 * 8.3)
                       SpeedCase { 44100.0, 0.5f, 0.0f, 1.0f, 5.0f },
                       SpeedCase { 96000.0, 0.5f, 1.0f, 1.0f, 8.3f },
                       SpeedCase { 48000.0, 0.0f, 1.0f, 0.0f, 0.25f },
                       SpeedCase { 22050.0, 1.0f, 0.0f, 0.4f, 2.0f },
                       SpeedCase { 192000.0, 0.5f, 0.0f, 0.0f, 0.70710677f }));   // sqrt (0.25 * 2)

// Up to the middle the wet part rises under a full dry signal; beyond it the dry part falls.
struct MixCase
{
    float mix, dry, wet;
};

class DazariRovaziMix : public ::testing::TestWithParam<MixCase> {};

TEST_P (DazariRovaziMix, BalancesDryAgainstWet)
{
    const auto c = GetParam();
    const auto input = noise (6000, 7);

    auto wetOnly = input;
    process (*makeRotor (44100.0, 0.5f, 0.5f, 1.0f, 1.0f), wetOnly, 256);

    auto mixed = input;
    process (*makeRotor (44100.0, 0.5f, 0.5f, c.mix, 1.0f), mixed, 256);

    for (size_t i = 0; i < input.left.size(); ++i)
    {
        // Both rotors use the same seed, so their wet paths are identical and the mix can only
        // scale them: at 0.75 the input is halved and the wet signal kept whole.
        ASSERT_NEAR (mixed.left[i], c.dry * input.left[i] + c.wet * wetOnly.left[i], 2.0e-6f) << i;
        ASSERT_NEAR (mixed.right[i], c.dry * input.right[i] + c.wet * wetOnly.right[i], 2.0e-6f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Balance, DazariRovaziMix,
    ::testing::Values (MixCase { 0.0f, 1.0f, 0.0f }, MixCase { 0.25f, 1.0f, 0.5f }, MixCase { 0.5f, 1.0f, 1.0f },
                       MixCase { 0.75f, 0.5f, 1.0f }));

TEST (DazariRovazi, DryOnlyIsTheInputUnchanged)
{
    const auto input = noise (3000, 3);
    auto out = input;
    process (*makeRotor (48000.0, 0.5f, 0.5f, 0.0f, 1.0f), out, 64);
    EXPECT_EQ (out.left, input.left);
    EXPECT_EQ (out.right, input.right);
}

// Fully wet there is no dry path: an impulse comes back only through the rotor delays, which
// lie 301 to 301 + round (fs / 2000) samples behind; the two taps of a rotor straddle the middle.
class DazariRovaziWetDelay : public ::testing::TestWithParam<double> {};

TEST_P (DazariRovaziWetDelay, ImpulseReturnsOnlyThroughTheRotorDelays)
{
    const double rate = GetParam();
    // swing is the width of the delay sweep in samples, 22 at 44.1 kHz.
    const int swing = dsp::roundToInt (rate * 0.0005);
    const int at = (int) (rate * 0.1);   // after the read positions have settled
    Stereo s { testsignals::impulse (at + 1000, at), testsignals::impulse (at + 1000, at) };
    process (*makeRotor (rate, 0.5f, 0.5f, 1.0f, 0.0f), s, 128);

    for (int i = 0; i < at; ++i)
        ASSERT_EQ (s.left[(size_t) i], 0.0f);

    std::vector<float> after (s.left.begin() + at, s.left.end());
    // The two taps of a rotor always sum to the same delay, so the shorter one lies at most half
    // the swing past 301; the extra sample allows for the fractional read.
    const int arrival = testsignals::firstAbove (after, 1.0e-6f);
    EXPECT_GE (arrival, 301);
    EXPECT_LE (arrival, 301 + swing / 2 + 1);
    // Both sides mix all four taps, so the impulse appears on the right at the same moment.
    EXPECT_EQ (testsignals::firstAbove (std::vector<float> (s.right.begin() + at, s.right.end()), 1.0e-6f), arrival);
}

INSTANTIATE_TEST_SUITE_P (Rates, DazariRovaziWetDelay, ::testing::Values (22050.0, 44100.0, 96000.0, 192000.0));

TEST (DazariRovazi, MonoInputLeavesInTwoDifferentChannels)
{
    const auto tone = testsignals::sine (440.0, 44100.0, 22050, 0.5f);
    Stereo s { tone, tone };
    process (*makeRotor (44100.0, 0.5f, 0.5f, 1.0f, 1.0f), s, 512);

    double difference = 0.0, level = 0.0;
    // The first 0.1 s is skipped while the rotors leave standstill.
    for (size_t i = 4410; i < s.left.size(); ++i)
    {
        difference += (s.left[i] - s.right[i]) * (s.left[i] - s.right[i]);
        level += s.left[i] * s.left[i];
    }
    // The channel difference must carry at least 5 % of the left channel's energy.
    EXPECT_GT (difference, 0.05 * level);
}

TEST (DazariRovazi, ResetStartsTheRotorsAtRandomAngles)
{
    // Two unseeded instances: the rotor angles differ, so their wet outputs differ.
    const auto input = noise (2000, 5);
    auto a = input, b = input;
    GadgetN13 first, second;
    for (auto* g : { &first, &second })
    {
        g->prepare (44100.0, 2000);
        g->reset();
    }
    process (first, a, 2000);
    process (second, b, 2000);
    EXPECT_NE (a.left, b.left);
}

//==============================================================================
// The gadget against a plain copy of its per-sample formulas (two sines per sample, one
// smoother after another, the crossover stages written out). The gadget may compute the same
// values another way; the difference must stay at the level of float rounding, 100 dB below
// the signal.
namespace
{
// Holds the rotor state of one stereo stream. Blocks must be processed in order, since the phases,
// smoothers, crossover and delay lines carry over between calls.
class RotorReference
{
public:
    RotorReference (double rate, const Controls& c, juce::int64 seed)
        : sampleRate (rate), fs ((float) rate)
    {
        // Maps x from 0 to 1 exponentially between lo and hi: x = 0.5 between 5 and 8.3 gives sqrt
        // (41.5), about 6.44 Hz.
        const auto logInterpolate = [] (float lo, float hi, float x)
        {
            return std::pow (10.0f, (std::log10 (hi) - std::log10 (lo)) * x + std::log10 (lo));
        };
        targetRate = c[3] > 0.5f ? logInterpolate (5.0f, 8.3f, c[1]) : logInterpolate (0.25f, 2.0f, c[0]);
        trebleTargetRate = targetRate + 0.1f;
        // The sweep width in samples plus a fixed 300: at 44100 Hz, round (22.05) + 300 = 322.
        maxDelay = (float) (dsp::roundToInt ((double) (fs * 0.0005f)) + 300);
        // Below the middle, dry stays at 1 and wet rises to 1; above it, dry falls to 0. So 0.25
        // gives wet 0.5, and 0.75 gives dry 0.5.
        if (c[2] <= 0.5f)
        {
            dryGain = 1.0f;
            wetGain = c[2] * 2.0f;
        }
        else
        {
            wetGain = 1.0f;
            dryGain = 1.0f - (c[2] - 0.5f) * 2.0f;
        }
        // One-pole lowpasses prewarped with tan (pi f / fs): 40 Hz for the delay and gain
        // smoother, 2 Hz for the drum speed and 10 Hz for the horn speed.
        smoother = lowpass (std::tan (125.66371f / fs));
        bassRate = lowpass (std::tan (6.2831855f / fs));
        trebleRate = lowpass (std::tan (31.415928f / fs));

        // The crossover sits at 830 Hz, or at Nyquist for rates below 1660 Hz; k = sqrt 2 makes
        // each two-pole stage a Butterworth section.
        const double cutoff = std::min (830.0, rate * 0.5);
        crossG = (float) std::tan ((double) (3.1415927f * (float) cutoff) / rate);
        crossK = std::sqrt (2.0f);
        crossH = 1.0f / (1.0f + crossK * crossG + crossG * crossG);

        juce::Random random (seed);
        // Start angles lie between 0 and 2 radians, drawn bass first, then treble.
        bassPhase = random.nextFloat() * 2.0f;
        treblePhase = random.nextFloat() * 2.0f;
    }

    void process (float* left, float* right, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const float inL = left[i], inR = right[i];

            const float rB = run (bassRate, targetRate, bassRateState);
            const float rT = run (trebleRate, trebleTargetRate, trebleRateState);
            // The phase advances by 2 pi times the smoothed speed over the rate; one subtraction
            // wraps it, since a single step is far below a turn.
            bassPhase = bassPhase + (float) ((double) (rB * 6.2831855f) / sampleRate);
            if (bassPhase > 6.2831855f)
                bassPhase -= 6.2831855f;
            treblePhase = treblePhase + (float) ((double) (rT * 6.2831855f) / sampleRate);
            if (treblePhase > 6.2831855f)
                treblePhase -= 6.2831855f;
            const float oB = std::sin (bassPhase);
            const float oT = std::sin (treblePhase);

            // Each rotor has two taps moving in opposite directions between 301 and maxDelay + 1
            // samples, and their delays always sum to w + 602.
            const float w = maxDelay - 300.0f;
            const float targets[4] { (oB * 0.5f + 0.5f) * w + 300.0f + 1.0f, (0.5f - oB * 0.5f) * w + 300.0f + 1.0f,
                                     (oT * 0.5f + 0.5f) * w + 300.0f + 1.0f, (0.5f - oT * 0.5f) * w + 300.0f + 1.0f };

            // The drum takes the lowpassed mono sum; the horn buffer takes the highpassed left
            // input.
            const float m = lowpass4 ((inL + inR) * 0.5f);
            const float hi = highpass4 (inL);

            float y[4];
            for (int t = 0; t < 4; ++t)
            {
                // write moves down each sample and the mask wraps the 4096-entry ring, so write +
                // whole addresses the sample written whole samples ago.
                const float d = run (smoother, targets[t], delayState[t]);
                const int whole = (int) std::floor (d);
                const float frac = d - (float) whole;
                const auto& buffer = t < 2 ? bass : treble;
                // First-order allpass interpolation with coefficient 1 - frac, which needs the
                // tap's previous output kept in memory.
                y[t] = (1.0f - frac) * buffer[(size_t) ((write + whole) & 4095)]
                       + buffer[(size_t) ((write + whole + 1) & 4095)] - (1.0f - frac) * memory[t];
                memory[t] = y[t];
            }
            // Writing after the four reads keeps the shortest delay, 301, from reaching the
            // current sample.
            bass[(size_t) write] = m;
            treble[(size_t) write] = hi;
            write = write == 0 ? 4095 : write - 1;

            // Each tap's amplitude follows 1 plus or minus its rotor's sine through the same
            // smoother, so the louder tap of a pair alternates with the rotation.
            const float pB1 = run (smoother, 1.0f + oB, gainState[0]) * y[0];
            const float pT1 = run (smoother, 1.0f + oT, gainState[1]) * y[2];
            const float pB2 = run (smoother, 1.0f - oB, gainState[2]) * y[1];
            const float pT2 = run (smoother, 1.0f - oT, gainState[3]) * y[3];
            // The two sides weight each pair in swapped order, with 0.7 on one tap, which is what
            // makes a mono input come out different on left and right.
            const float wetL = (pT2 * 0.7f + pT1) + (pB2 * 0.7f + pB1);
            const float wetR = (pT1 * 0.7f + pT2) + (pB1 * 0.7f + pB2);
            left[i] = wetL * (wetGain * 0.5f) + inL * dryGain;
            right[i] = wetR * (wetGain * 0.5f) + inR * dryGain;

            // Values within 1e-8 of zero are set to zero: here for the ring slots at the new write
            // position, and below for every filter state once per block.
            flush (bass[(size_t) write]);
            flush (treble[(size_t) write]);
        }

        for (auto* states : { &delayState, &gainState, &memory, &crossLow, &crossHigh })
            for (auto& s : *states)
                flush (s);
        flush (bassRateState);
        flush (trebleRateState);
    }

private:
    struct Lowpass { float b0, b1, a1; };

    // Bilinear one-pole with unity gain at DC: b0 + b1 = 2t/(1+t) equals 1 + a1, so a held input
    // is reached exactly.
    static Lowpass lowpass (float t)
    {
        const float g = 1.0f / (t + 1.0f);
        return { g * t, g * t, (t - 1.0f) * g };
    }

    // Transposed direct form: s carries b1 x - a1 y into the next sample.
    static float run (const Lowpass& f, float x, float& s)
    {
        const float y = f.b0 * x + s;
        s = f.b1 * x - f.a1 * y;
        return y;
    }

    struct Outputs { float hp, lp; };

    // One two-pole state-variable stage with trapezoidal integrators a and b; it returns the
    // highpass and lowpass outputs of the same input.
    Outputs stage (float u, float& a, float& b) const
    {
        const float hp = (u - crossK * a - crossG * a - b) * crossH;
        const float bp = crossG * hp + a;
        a = bp + crossG * hp;
        const float lp = crossG * bp + b;
        b = lp + crossG * bp;
        return { hp, lp };
    }

    // Two lowpass, or two highpass, stages in series give fourth-order slopes, and each filter
    // keeps its own four state values.
    float lowpass4 (float x) { return stage (stage (x, crossLow[0], crossLow[1]).lp, crossLow[2], crossLow[3]).lp; }
    float highpass4 (float x) { return stage (stage (x, crossHigh[0], crossHigh[1]).hp, crossHigh[2], crossHigh[3]).hp; }

    static void flush (float& x)
    {
        if ((double) x >= -1.0e-8 && (double) x <= 1.0e-8)
            x = 0.0f;
    }

    double sampleRate;
    float fs, targetRate, trebleTargetRate, maxDelay, dryGain, wetGain;
    Lowpass smoother, bassRate, trebleRate;
    float crossG, crossK, crossH;
    // Both speed smoothers start at zero, so the rotors start from standstill.
    float bassPhase, treblePhase, bassRateState = 0.0f, trebleRateState = 0.0f;
    std::array<float, 4> delayState {}, gainState {}, memory {}, crossLow {}, crossHigh {};
    std::vector<float> bass = std::vector<float> (4096, 0.0f), treble = std::vector<float> (4096, 0.0f);
    // write starts at the top of the ring and counts down.
    int write = 4095;
};

using RotorOracleCase = std::tuple<double, Controls, int>;
class DazariRovaziReference : public ::testing::TestWithParam<RotorOracleCase> {};
} // namespace

TEST_P (DazariRovaziReference, MatchesThePlainFormulasToFloatRounding)
{
    // pattern selects how blockPattern splits the input into blocks.
    const auto [rate, controls, pattern] = GetParam();
    const auto input = pluckedNotes (rate, (int) (0.6 * rate));

    auto gadget = std::make_unique<GadgetN13>();
    gadget->seedRotorAngles (99);
    setUp (*gadget, rate, 4096, controls);
    RotorReference reference (rate, controls, 99);

    const auto [out, expected] = sideBySide (input, blockPattern (pattern), *gadget, reference);

    // The reference output must reach some level first, so that a relative error means something.
    ASSERT_GT (peak (expected), 0.05f);
    EXPECT_LT (relativeErrorLevel (out, expected), 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (RatesSettingsAndBlocks, DazariRovaziReference,
    ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0),
                        ::testing::Values (Controls { 0.5f, 0.5f, 1.0f, 0.0f }, Controls { 0.2f, 1.0f, 0.7f, 1.0f },
                                           Controls { 1.0f, 0.0f, 0.3f, 1.0f }),
                        ::testing::Values (0, 1, 2, 3)));
