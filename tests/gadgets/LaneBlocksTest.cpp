// The shared blocks that run several channels side by side in the lanes of a Float4, or a
// stretch of samples at once: each lane must get the bits of the one-channel block, so that a
// gadget can move from one form to the other without changing its sound.

#include "gadgets/dsp/EnvelopeFollower.h"
#include "gadgets/dsp/Hiss.h"
#include "gadgets/dsp/OnePoleFilter.h"
#include "gadgets/dsp/StereoBiquad.h"
#include "gadgets/dsp/StereoDelayLine.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

using namespace testsignals;

namespace
{
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// A few thousand samples with quiet and loud stretches, a different one per lane.
float testInput (int lane, int i)
{
    const float swell = i % 700 < 350 ? 0.8f : 1.0e-3f;
    return swell * std::sin (0.01f * (float) ((lane + 1) * i)) + 0.1f * std::cos (0.37f * (float) (i + 13 * lane));
}
} // namespace

TEST (OnePoleLanes, EveryLaneIsTheOneChannelFilterToTheBit)
{
    const float t = dsp::OnePoleFilter::prewarp (dsp::pi * 1000.0f, 44100.0f);
    for (int shape = 0; shape < 3; ++shape)
    {
        dsp::OnePoleFilter single[4];
        dsp::OnePole<dsp::Float4> lanes, stretch;
        for (auto& f : single)
            shape == 0 ? f.setLowpass (t) : shape == 1 ? f.setHighpass (t) : f.setAllpass (t);
        shape == 0 ? lanes.setLowpass (t) : shape == 1 ? lanes.setHighpass (t) : lanes.setAllpass (t);
        stretch = lanes;

        std::vector<float> in (4 * 3000), out (in.size());
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = testInput ((int) (i % 4), (int) (i / 4));
        stretch.process (in.data(), out.data(), 3000);

        for (int i = 0; i < 3000; ++i)
        {
            float y[4];
            lanes.processSample (dsp::Float4::load (in.data() + 4 * i)).store (y);
            for (int k = 0; k < 4; ++k)
            {
                const float expected = single[k].processSample (in[(size_t) (4 * i + k)]);
                ASSERT_TRUE (sameBits (y[k], expected)) << "shape " << shape << " lane " << k << " sample " << i;
                ASSERT_TRUE (sameBits (out[(size_t) (4 * i + k)], expected)) << "shape " << shape << " lane " << k << " sample " << i;
            }
        }
    }
}

// A lowpass redesigned every sample from lowpassDesign's coefficients is the filter set with
// setLowpass for that sample.
TEST (OnePoleLanes, PerSampleDesignIsSetLowpass)
{
    dsp::OnePoleFilter redesigned, reference;
    for (int i = 0; i < 2000; ++i)
    {
        const float t = 0.001f + 0.5f * (float) (i % 97) / 97.0f;
        float a1, b;
        dsp::OnePoleFilter::lowpassDesign (t, a1, b);
        reference.setLowpass (t);
        const float x = testInput (0, i);
        ASSERT_TRUE (sameBits (redesigned.processSample (x, a1, b), reference.processSample (x))) << i;
    }
}

// Each lane is flushed with the verdict the one-channel flush gives, at the bound's edge and
// for the odd values.
TEST (OnePoleLanes, FlushGivesEveryLaneTheOneChannelVerdict)
{
    const float edge = dsp::flushLimit;
    const float values[] = { edge, -edge, std::nextafter (edge, 1.0f), -std::nextafter (edge, 1.0f), 0.0f, -0.0f,
                             1.0e-30f, std::numeric_limits<float>::denorm_min(), 1.0f,
                             std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -0.5f };
    for (size_t i = 0; i < std::size (values); i += 4)
    {
        dsp::OnePole<dsp::Float4> lanes;
        lanes.s = dsp::Float4::load (values + i);
        lanes.flush();
        for (int k = 0; k < 4; ++k)
        {
            float expected = values[i + (size_t) k];
            dsp::flushDenormal (expected);
            EXPECT_TRUE (sameBits (lanes.s.lane (k), expected)) << values[i + (size_t) k];
        }
    }
}

TEST (StereoBiquad, BothChannelsAreTheOneChannelSectionToTheBit)
{
    // A peak of a few dB, as a tape colouring uses.
    const dsp::BiquadCoefficients c { 1.0123f, -1.9621f, 0.9514f, -1.9621f, 0.9637f };
    dsp::StereoBiquad pair;
    pair.set (c);
    pair.reset();
    float s1[2] = {}, s2[2] = {};
    for (int i = 0; i < 3000; ++i)
    {
        const float x[2] = { testInput (0, i), testInput (1, i) };
        const auto y = pair.process (dsp::Float4::of (x[0], x[1], 0.0f, 0.0f));
        for (int ch = 0; ch < 2; ++ch)
        {
            const float expected = c.b0 * x[ch] + s1[ch];
            s1[ch] = c.b1 * x[ch] + s2[ch] - c.a1 * expected;
            s2[ch] = c.b2 * x[ch] - c.a2 * expected;
            ASSERT_TRUE (sameBits (y.lane (ch), expected)) << "channel " << ch << " sample " << i;
        }
    }

    pair.s1 = dsp::Float4::of (1.0e-9f, 0.25f, -1.0e-9f, 0.0f);
    pair.flush();
    EXPECT_EQ (pair.s1.lane (0), 0.0f);
    EXPECT_EQ (pair.s1.lane (1), 0.25f);
    EXPECT_EQ (pair.s1.lane (2), 0.0f);
    pair.reset();
    EXPECT_EQ (pair.s1.lane (1), 0.0f);
}

TEST (PinkNoise, PairsAreTheOneChannelFilterToTheBit)
{
    dsp::PinkNoise<float> single[2];
    dsp::PinkNoise<dsp::Float4> pairs;
    std::vector<float> in (2 * 3000), out (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = testInput ((int) (i % 2), (int) (i / 2));
    pairs.processPairs (in.data(), out.data(), 3000);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_TRUE (sameBits (out[i], single[i % 2].processSample (in[i]))) << i;
}

// About -3 dB per octave, -10 dB per decade, over the guitar's band.
TEST (PinkNoise, FallsTenDecibelsPerDecade)
{
    const double fs = 44100.0;
    auto gainAt = [fs] (double f) {
        dsp::PinkNoise<float> pink;
        auto x = sine (f, fs, 88200);
        for (auto& v : x)
            v = pink.processSample (v);
        return gainDb (amplitudeAt (x, f, fs, 44100, 44100));
    };
    const double at100 = gainAt (100.0), at1k = gainAt (1000.0), at10k = gainAt (10000.0);
    EXPECT_NEAR (at100 - at1k, 10.0, 1.0);
    EXPECT_NEAR (at1k - at10k, 10.0, 1.5);
}

// sqrt (-2 ln u) cos (2 pi v) within the short kernels' few parts in a million, a draw of 0
// counting as the generator's smallest step.
TEST (GaussianDeviates, BoxMullerOfEachPairOfDraws)
{
    const float u[8] = { 0.5f, 0.001f, 0.999f, 0.0f, 0.25f, 0.75f, 2.3283064e-10f, 0.1f };
    const float v[8] = { 0.0f, 0.25f, 0.5f, 0.125f, 0.9f, 0.7f, 0.3f, 0.999f };
    float out[8];
    dsp::gaussianDeviates (u, v, out, 8);
    for (int i = 0; i < 8; ++i)
    {
        const double radius = std::sqrt (-2.0 * std::log (u[i] > 0.0f ? (double) u[i] : 2.3283064e-10));
        const double expected = radius * std::cos (2.0 * M_PI * v[i]);
        EXPECT_NEAR (out[i], expected, 1.0e-5 * radius) << i;
    }
}

// Written backwards, a cell k on from the write position holds the pair written k samples
// ago; a fractional read weighs the cell at the whole delay and the next older one, also
// across the end of the buffer.
TEST (StereoDelayLine, ReadsThePairsWrittenThatLongAgo)
{
    constexpr int size = 16;
    dsp::StereoDelayLine<size> line;
    int index = size - 1;
    for (int i = 0; i < 40; ++i)
    {
        line.write (index, dsp::Float4::of ((float) i, (float) -i, 0.0f, 0.0f));
        for (int k = 0; k < size - 1; ++k)
        {
            const float whole = (float) std::max (0, i - k);
            const auto exact = line.read (index, (float) k);
            ASSERT_EQ (exact.lane (0), whole) << i << " " << k;
            ASSERT_EQ (exact.lane (1), -whole) << i << " " << k;

            const float older = (float) std::max (0, i - k - 1);
            const auto between = line.read (index, (float) k + 0.25f);
            ASSERT_FLOAT_EQ (between.lane (0), 0.75f * whole + 0.25f * older) << i << " " << k;
            ASSERT_FLOAT_EQ (between.lane (1), -(0.75f * whole + 0.25f * older)) << i << " " << k;
        }
        index = dsp::stepBackward (index, size);
    }
    line.clear();
    EXPECT_EQ (line.read (3, 2.5f).lane (0), 0.0f);
}

// The detector and the smoother run in separate passes give what the one-pass forms give.
TEST (EnvelopeFollower, HalvesInTwoPassesAreTheOnePassForms)
{
    dsp::EnvelopeFollower follower;
    follower.detector = dsp::smoothingCoefficient (44100.0f, 2.0f);
    follower.attack = dsp::smoothingCoefficient (44100.0f, 40.0f);
    follower.release = dsp::smoothingCoefficient (44100.0f, 200.0f);
    auto rms = follower, power = follower, halves = follower, powerHalves = follower;

    std::vector<float> detected (3000), powers (3000);
    for (int i = 0; i < 3000; ++i)
    {
        detected[(size_t) i] = std::sqrt (halves.detect (testInput (0, i), testInput (1, i)));
        powers[(size_t) i] = powerHalves.detect (testInput (0, i), testInput (1, i));
    }
    for (int i = 0; i < 3000; ++i)
    {
        ASSERT_TRUE (sameBits (halves.smooth (detected[(size_t) i]), rms.processRms (testInput (0, i), testInput (1, i)))) << i;
        ASSERT_TRUE (sameBits (powerHalves.smooth (powers[(size_t) i]), power.processPower (testInput (0, i), testInput (1, i)))) << i;
    }
}
