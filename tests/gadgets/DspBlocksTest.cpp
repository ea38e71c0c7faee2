/*
 * Tests for the small DSP blocks the gadgets are built from: the rounding, flushing and
 * knob-mapping helpers, the state-variable, one-pole and tone filters, the envelope and peak
 * followers, the level gate and expander, linear delay reads, the LFO and the half-band resampler.
 * Each test builds one block directly and feeds it a signal from testsignals. Filters are judged
 * by running a sine through them and reading amplitudeAt over a late stretch, after the start-up
 * transient has died away. The LFO tests follow the call order the block needs: beginBlock, then
 * argument for each sample, then endBlock with the number of samples rendered.
 */
#include "gadgets/dsp/EnvelopeFollower.h"
#include "gadgets/dsp/HalfBandResampler.h"
#include "gadgets/dsp/LevelGate.h"
#include "gadgets/dsp/LinearRead.h"
#include "gadgets/dsp/Lfo.h"
#include "gadgets/dsp/OnePoleFilter.h"
#include "gadgets/dsp/StateVariableFilter.h"
#include "gadgets/dsp/ToneControl.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace testsignals;

TEST (DspCommon, RoundingAndFlush)
{
    // Halfway values go to the even neighbour: 6.5 gives 6, 7.5 gives 8 and -2.5 gives -2.
    EXPECT_EQ (dsp::roundToInt (6.5), 6);
    EXPECT_EQ (dsp::roundToInt (7.5), 8);
    EXPECT_EQ (dsp::roundToInt (-2.5), -2);
    EXPECT_EQ (dsp::roundToInt (7.02), 7);

    // A magnitude of 1e-8 is flushed while 2e-8 is kept, so the flush bound lies between them and
    // holds for either sign.
    float a = 1e-8f, b = -1e-8f, c = 2e-8f;
    dsp::flushDenormal (a);
    dsp::flushDenormal (b);
    dsp::flushDenormal (c);
    EXPECT_EQ (a, 0.0f);
    EXPECT_EQ (b, 0.0f);
    EXPECT_EQ (c, 2e-8f);

    // Worked value: logInterpolate at 0.5 is the geometric mean, sqrt (20 * 20000) = 632.46.
    EXPECT_NEAR (dsp::knobToRate (0.0f), 0.005f, 1e-7f);
    EXPECT_NEAR (dsp::knobToRate (0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR (dsp::logInterpolate (20.0f, 20000.0f, 0.5f), 632.46f, 0.01f);
}

// States are flushed to zero with one float comparison, which must give the verdict the
// shared 1e-8 bound gives in double, at its edge and for the odd values.
TEST (DspCommon, FlushInFloatGivesTheVerdictOfTheDoubleBound)
{
    // flushLimit must be the largest float that the double bound 1e-8 still flushes; the next
    // float up must survive.
    const float last = dsp::flushLimit;
    const float next = std::nextafter (last, 1.0f);
    struct Case { float in; bool flushed; };
    const Case cases[] = {
        { last, true },   { -last, true },  { next, false }, { -next, false }, { 0.0f, true },
        { -0.0f, true },  { 1.0e-30f, true }, { std::numeric_limits<float>::denorm_min(), true },
        { 1.0f, false },  { std::numeric_limits<float>::infinity(), false },
    };
    for (const auto& c : cases)
    {
        float x = c.in;
        dsp::flushDenormal (x);
        // The expected verdict is worked out in double, so each case checks the float comparison
        // against the bound it stands for.
        const double d = c.in;
        EXPECT_EQ (d >= -1.0e-8 && d <= 1.0e-8, c.flushed) << c.in;
        EXPECT_EQ (x, c.flushed ? 0.0f : c.in) << c.in;
    }

    float nan = std::numeric_limits<float>::quiet_NaN();
    dsp::flushDenormal (nan);
    EXPECT_TRUE (std::isnan (nan));   // left for the slot's fault recovery to see
}

TEST (StateVariableFilter, BlendModeDipsThreeDbAtTheCutoffOnly)
{
    const double fs = 48000.0;
    auto gainAt = [fs] (double f) {
        // Mode 2 is the blend mode; each call measures one frequency with a fresh filter and reads
        // the amplitude over the second half of one second.
        dsp::StateVariableFilter svf (2);
        svf.setCutoff (1000.0f, fs);
        auto x = sine (f, fs, 48000);
        for (auto& v : x)
            v = svf.processSample (v);
        return amplitudeAt (x, f, fs, 24000, 24000);
    };
    // At the cutoff the gain is 1 / sqrt 2, which is -3 dB; two decades below or a decade above it
    // the gain is back at 1.
    EXPECT_NEAR (gainAt (1000.0), 1.0 / std::sqrt (2.0), 1e-3);
    EXPECT_NEAR (gainAt (20.0), 1.0, 2e-3);
    EXPECT_NEAR (gainAt (20000.0), 1.0, 2e-3);

    dsp::StateVariableFilter dc (2);
    dc.setCutoff (1000.0f, fs);
    float y = 0.0f;
    // A steady 0.25 must come out as 0.25 after settling, so the blend passes DC at unity.
    for (int i = 0; i < 20000; ++i)
        y = dc.processSample (0.25f);
    EXPECT_NEAR (y, 0.25f, 1e-6f);
}

TEST (StateVariableFilter, CutoffAboveNyquistIsClamped)
{
    dsp::StateVariableFilter svf (0);
    svf.setCutoff (30000.0f, 44100.0);
    // 30 kHz at 44.1 kHz is held to 22050, exactly the Nyquist frequency.
    EXPECT_EQ (svf.cutoff, 22050.0f);
}

TEST (StateVariableFilter, FourPoleModesSplitTheBand)
{
    const double fs = 44100.0;
    auto gainAt = [fs] (int mode, double f) {
        dsp::StateVariableFilter svf (mode);
        svf.setCutoff (1000.0f, fs);
        auto x = sine (f, fs, 22050);
        for (auto& v : x)
            v = svf.processSample (v);
        return gainDb (amplitudeAt (x, f, fs, 11025, 11025));
    };
    // Mode 0 cuts the highs and mode 1 the lows. Three octaves from the cutoff, 8 kHz or 125 Hz,
    // four poles give roughly 72 dB, so the -65 dB bound holds.
    EXPECT_NEAR (gainAt (0, 1000.0), -6.02, 0.05);   // two Butterworth stages: -3 dB each
    EXPECT_NEAR (gainAt (1, 1000.0), -6.02, 0.05);
    EXPECT_LT (gainAt (0, 8000.0), -65.0);
    EXPECT_LT (gainAt (1, 125.0), -65.0);
}

TEST (OnePoleFilter, CornersOfTheThreeShapes)
{
    const float fs = 44100.0f;
    // One prewarped 1 kHz corner serves all three shapes.
    const float t = dsp::OnePoleFilter::prewarp (dsp::pi * 1000.0f, fs);
    auto gainAt = [&] (auto setup, double f) {
        dsp::OnePoleFilter filter;
        setup (filter);
        auto x = sine (f, fs, 44100);
        for (auto& v : x)
            v = filter.processSample (v);
        return gainDb (amplitudeAt (x, f, fs, 22050, 22050));
    };
    EXPECT_NEAR (gainAt ([t] (auto& f) { f.setLowpass (t); }, 1000.0), -3.01, 0.02);
    EXPECT_NEAR (gainAt ([t] (auto& f) { f.setHighpass (t); }, 1000.0), -3.01, 0.02);
    // The allpass must keep unity gain at any frequency, so it is checked off the corner, at 300
    // Hz.
    EXPECT_NEAR (gainAt ([t] (auto& f) { f.setAllpass (t); }, 300.0), 0.0, 0.01);

    dsp::OnePoleFilter allpass;
    allpass.setAllpass (t);
    EXPECT_FLOAT_EQ (allpass.b1, -1.0f);
}

TEST (ToneControl, MiddleIsNearlyNeutralAndEndsAreTheStatedCorners)
{
    // The law jumps at the middle: 0.5 gives 20 kHz, yet 0.5001 gives about 20 Hz, so the two
    // halves of the knob follow different sweeps.
    EXPECT_FLOAT_EQ (dsp::ToneControl::cornerFrequency (0.0f), 100.0f);
    EXPECT_FLOAT_EQ (dsp::ToneControl::cornerFrequency (0.5f), 20000.0f);
    EXPECT_FLOAT_EQ (dsp::ToneControl::cornerFrequency (1.0f), 8000.0f);
    EXPECT_NEAR (dsp::ToneControl::cornerFrequency (0.5001f), 20.0f, 1e-3f);
}

TEST (EnvelopeFollower, SettlesToPowerOrLevel)
{
    dsp::EnvelopeFollower power, rms;
    for (auto* f : { &power, &rms })
    {
        // The 2 and 200 arguments give the attack and release coefficients at 44.1 kHz; the
        // detector shares the attack value.
        f->detector = f->attack = dsp::smoothingCoefficient (44100.0f, 2.0f);
        f->release = dsp::smoothingCoefficient (44100.0f, 200.0f);
    }
    float p = 0.0f, r = 0.0f;
    for (int i = 0; i < 44100; ++i)
    {
        // After one second of a constant 0.3, the power follower reads 0.3^2 = 0.09. The RMS
        // follower reads 0.3 even for a negative input, so the sign is dropped.
        p = power.processPower (0.3f, 0.3f);
        r = rms.processRms (-0.3f, -0.3f);
    }
    EXPECT_NEAR (p, 0.09f, 1e-5f);
    EXPECT_NEAR (r, 0.3f, 1e-5f);
}

TEST (PeakFollower, JumpsToAPeakAndFallsBackByTheRelease)
{
    dsp::PeakFollower peak;
    // A release of 0.5 closes half the gap to the input on each sample: from 0.125 toward 0.1 it
    // goes to 0.1 + 0.025 * 0.5 = 0.1125.
    peak.release = 0.5f;
    EXPECT_EQ (peak.process (0.25f, 0.75f), 0.5f);    // at once
    EXPECT_EQ (peak.process (-0.5f, -0.5f), 0.5f);    // the level of either sign, as loud: held
    EXPECT_EQ (peak.process (0.0f, 0.0f), 0.25f);     // then halved by each silent sample
    EXPECT_EQ (peak.process (0.0f, 0.0f), 0.125f);
    EXPECT_EQ (peak.process (0.1f, 0.1f), 0.1125f);   // a quieter input pulls it down half way
    EXPECT_EQ (peak.process (0.3f, 0.3f), 0.3f);
    peak.reset();
    EXPECT_EQ (peak.value, 0.0f);
}

// The gate opens above its on threshold, closes only below the lower off threshold, and
// decides at both as the level in dB would, however close to them the level comes.
TEST (LevelGate, HysteresisBetweenTheThresholdsDecidedAsInDecibels)
{
    dsp::LevelGate gate;
    // The gate opens at -30 dB and closes at -34.5 dB; the 4.5 dB between them is the hysteresis
    // band.
    gate.setThresholds (-30.0f, -34.5f);
    // The thresholds as amplitudes, 10^(dB / 20): -30 dB gives 10^-1.5, about 0.0316.
    const float on = std::pow (10.0f, -1.5f), off = std::pow (10.0f, -34.5f / 20.0f);
    struct Step { float level; bool opens; bool open; };
    const Step steps[] = {
        { 0.5f * off, false, false }, { 0.9f * on, false, false },   // below the trigger
        { 1.1f * on, true, true },    { 0.9f * on, false, true },    // between: stays open
        { 1.1f * on, false, true },                                   // already open: no new trigger
        { 0.9f * off, false, false }, { 0.9f * on, false, false },   // closed below off, not reopened between
        { 1.1f * on, true, true },
    };
    for (const auto& st : steps)
    {
        // opens is true only on the sample where a closed gate opens; open reports the state held
        // afterwards.
        EXPECT_EQ (gate.opens (st.level), st.opens) << st.level;
        EXPECT_EQ (gate.open, st.open) << st.level;
    }
    gate.reset();
    EXPECT_FALSE (gate.open);

    for (float threshold : { -30.0f, -34.5f, -60.0f, 0.0f })
    {
        dsp::LevelGate::Threshold t;
        t.set (threshold);
        // Every float from a little below the bounds around the threshold to a little above.
        const float amplitude = std::pow (10.0f, threshold / 20.0f);
        for (float level = amplitude * 0.9997f; level < amplitude * 1.0003f; level = std::nextafter (level, 2.0f))
        {
            // above and below are both strict, so a level whose dB value equals the threshold
            // counts as neither.
            ASSERT_EQ (t.above (level), dsp::LevelGate::levelDb (level) > threshold) << level;
            ASSERT_EQ (t.below (level), dsp::LevelGate::levelDb (level) < threshold) << level;
        }
    }
}

TEST (ExpanderGain, UnityFromTheThresholdUpAndSteepBelow)
{
    dsp::ExpanderGain ex;
    // The arguments are the threshold amplitude 0.01 and the expansion setting 10; at or above the
    // threshold the gain is exactly 1.
    ex.set (0.01f, 10.0f);
    EXPECT_EQ (ex.gain (0.01f), 1.0f);
    EXPECT_EQ (ex.gain (0.5f), 1.0f);
    // 10 dB below in power: (R - 1) / 2 = 4.5 decades of ... 0.1^4.5
    EXPECT_NEAR (ex.gain (0.001f), std::pow (0.1f, 4.5f), 1e-7f);

    // A stretch at once, of lengths that are and are not whole groups of four: the same law
    // to within the kernel's rounding, and exactly 1 from the threshold up.
    for (int n : { 1, 3, 4, 7, 64 })
    {
        std::vector<float> e ((size_t) n);
        for (int i = 0; i < n; ++i)
            e[(size_t) i] = 0.02f * std::pow (0.5f, (float) i);   // from above the threshold down
        auto g = e;
        // gains works in place, over lengths that do and do not fill whole groups of four.
        ex.gains (g.data(), n);
        for (int i = 0; i < n; ++i)
        {
            if (e[(size_t) i] >= 0.01f)
                EXPECT_EQ (g[(size_t) i], 1.0f) << n << " " << i;
            else
                EXPECT_NEAR (g[(size_t) i], ex.gain (e[(size_t) i]), 2e-7f * ex.gain (e[(size_t) i])) << n << " " << i;
        }
    }
}

TEST (LinearRead, WeighsTheCellAtTheDelayAndTheOlderOne)
{
    const float cells[] = { 1.0f, 2.0f, 4.0f, 8.0f };
    struct Case { int nearer, older; float frac, expected; };
    // The result is nearer * (1 - frac) + older * frac: for the second case, 2 * 0.75 + 1 * 0.25 =
    // 1.75. A frac of 1 reads the older cell alone.
    const Case cases[] = { { 1, 0, 0.0f, 2.0f }, { 1, 0, 0.25f, 1.75f }, { 2, 3, 0.5f, 6.0f }, { 3, 0, 1.0f, 1.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (dsp::linearRead (cells, c.nearer, c.older, c.frac), c.expected) << c.nearer << " " << c.frac;
}

TEST (Lfo, SequenceDoesNotDependOnBlockSize)
{
    auto render = [] (int blockSize, float frequency) {
        dsp::Lfo lfo;
        std::vector<float> out;
        for (int pos = 0; pos < 20000; pos += blockSize)
        {
            // The last block may be shorter, and endBlock gets the count actually rendered, so
            // every split covers the same 20000 samples.
            const int n = std::min (blockSize, 20000 - pos);
            lfo.beginBlock (frequency, 44100.0);
            for (int i = 0; i < n; ++i)
                out.push_back (dsp::Lfo::sine (lfo.argument (i)));
            lfo.endBlock (n);
        }
        return out;
    };

    const auto reference = render (20000, 3.0f);
    for (int blockSize : { 1, 7, 64, 4096 })
    {
        const auto y = render (blockSize, 3.0f);
        for (size_t i = 0; i < y.size(); ++i)
            ASSERT_NEAR (y[i], reference[i], 2e-3f) << "block " << blockSize << " sample " << i;
    }
}

TEST (Lfo, ArgumentStaysBelowTwoPiPlusOneStepEvenWhenABlockSpansManyPeriods)
{
    // 200 Hz in blocks of 4096: each block advances the phase by about 18 periods.
    dsp::Lfo lfo;
    int sample = 0;
    for (int block = 0; block < 4; ++block)
    {
        lfo.beginBlock (200.0f, 44100.0);
        for (int i = 0; i < 4096; ++i, ++sample)
        {
            const float theta = lfo.argument (i);
            // Even when one block spans many periods, argument stays wrapped within one increment
            // of 2 pi, while its sine still tracks the exact double-precision phase.
            ASSERT_LE (theta, dsp::twoPi + lfo.increment + 1e-4f) << sample;
            ASSERT_NEAR (std::sin (theta), std::sin (2.0 * M_PI * 200.0 * sample / 44100.0), 2e-2) << sample;
        }
        lfo.endBlock (4096);
    }

    dsp::Lfo still;
    still.phase = 1.0f;
    // At 0 Hz every argument equals the starting phase, and endBlock leaves the phase unchanged.
    still.beginBlock (0.0f, 44100.0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (still.argument (i), 1.0f);
    still.endBlock (100);
    EXPECT_EQ (still.phase, 1.0f);

    // The triangle runs from -1 at phase 0 to +1 at phase pi.
    EXPECT_EQ (dsp::Lfo::triangle (0.0f), -1.0f);
    EXPECT_EQ (dsp::Lfo::triangle (dsp::pi), 1.0f);
}

TEST (HalfBandResampler, EachDirectionDelaysTwelveHighRateSamples)
{
    dsp::HalfBandResampler up;
    // An input length of 64 gives 128 samples at the higher rate in the work buffer.
    up.setInputLength (64);
    const auto x = impulse (64);
    up.upsample (x.data(), 64);
    const float* w = up.getWorkBuffer();
    int peak = 0;
    for (int i = 1; i < 128; ++i)
        if (std::abs (w[i]) > std::abs (w[peak]))
            peak = i;
    // A unit impulse at sample 0 peaks 12 high-rate samples later, which is the filter's delay in
    // that direction.
    EXPECT_EQ (peak, 12);
}

TEST (HalfBandResampler, RoundTripIsNearUnityAndSixLowRateSamplesLate)
{
    const double fs = 44100.0;
    for (double fraction : { 0.02, 0.1, 0.2, 0.3 })
    {
        const double f = fraction * fs;
        const int n = 4410;
        auto x = sine (f, fs, n);

        dsp::HalfBandResampler up, down;
        up.setInputLength (n);
        up.upsample (x.data(), n);
        down.setInputLength (n);
        // The upsampled 2 * n samples are copied into the second resampler's work buffer, so
        // downsample sees exactly what upsample made.
        std::copy (up.getWorkBuffer(), up.getWorkBuffer() + 2 * n, down.getWorkBuffer());
        std::vector<float> y ((size_t) n);
        down.downsample (y.data(), n);

        // Each direction delays by 6 samples of the lower rate: 12 in all.
        const auto delayed = sine (f, fs, n + 12);
        std::vector<float> expected (delayed.begin(), delayed.begin() + n);
        // From sample 12 on, the expected signal is the input shifted by 12 low-rate samples;
        // errors are summed only from sample 200, past the start-up.
        for (int i = n - 1; i >= 12; --i)
            expected[(size_t) i] = x[(size_t) (i - 12)];
        double error = 0.0, energy = 0.0;
        for (int i = 200; i < n; ++i)
        {
            error += std::pow (y[(size_t) i] - expected[(size_t) i], 2.0);
            energy += std::pow (expected[(size_t) i], 2.0);
        }
        // The relative RMS error must stay below 0.6 % and the gain within 0.5 % of unity, at
        // every test frequency up to 0.3 of the rate.
        EXPECT_LT (std::sqrt (error / energy), 0.006) << fraction;
        EXPECT_NEAR (amplitudeAt (y, f, fs, 200, n - 200) / amplitudeAt (x, f, fs, 200, n - 200), 1.0, 0.005) << fraction;
    }
}

TEST (HalfBandResampler, ShortWorkBufferReadsZeros)
{
    dsp::HalfBandResampler down;
    down.setInputLength (4);
    // Only the 8 samples the input length of 4 provides are filled, while 64 outputs are asked
    // for.
    std::fill (down.getWorkBuffer(), down.getWorkBuffer() + 8, 1.0f);
    std::vector<float> y (64, -1.0f);
    down.downsample (y.data(), 64);
    // From output 40 on, the test expects exact zeros: reads past the filled samples must yield
    // zeros, not the -1 already in y.
    for (int i = 40; i < 64; ++i)
        EXPECT_EQ (y[(size_t) i], 0.0f) << i;
}
