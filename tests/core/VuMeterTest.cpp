/*
 * Tests SimpleVuMeter. prepare sets a release coefficient from the sample rate, and process
 * follows the absolute signal into peakEnvelope with an instant attack and that release.
 * computeLevels then turns the envelope into the dB figure getLevelDb returns, with -200 standing
 * for no signal. Each test calls prepare and reset before processing, except one that shows
 * process does nothing before prepare.
 */
#include "core/VuMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (VuMeter, ResetReadsAsNoSignal)
{
    SimpleVuMeter m;
    m.prepare (44100.0);
    m.reset();
    m.computeLevels();
    // -200 is the no-signal reading, not a level.
    EXPECT_EQ (m.getLevelDb(), -200.0f);
}

TEST (VuMeter, ConstantHalfScaleReadsMinusSixDb)
{
    SimpleVuMeter m;
    m.prepare (44100.0);
    m.reset();
    const std::vector<float> block (64, 0.5f);
    m.process (block.data(), 1);
    EXPECT_EQ (m.peakEnvelope.load(), 0.5f);   // the attack is instant
    m.process (block.data(), 64);
    m.computeLevels();
    // 20 log10 (0.5) is about -6.0206 dB.
    EXPECT_NEAR (m.getLevelDb(), -6.0206f, 1e-4f);
}

TEST (VuMeter, ReleaseFallsTwentyDbIn324SamplesAt44k)
{
    SimpleVuMeter m;
    m.prepare (44100.0);
    m.reset();
    const std::vector<float> loud (64, 1.0f), quiet (324, 0.0f);
    m.process (loud.data(), 64);
    m.process (quiet.data(), 324);
    m.computeLevels();
    // peakRelease is exp (-100π / 44100). After 324 silent samples, 1.0 falls to exp (-324 ·
    // 314.15927 / 44100) ≈ 0.0995, about -20.05 dB.
    EXPECT_NEAR (m.getLevelDb(), -20.0f, 0.1f);
    EXPECT_NEAR (m.peakRelease, std::exp (-314.15927f / 44100.0f), 1e-9f);
}

TEST (VuMeter, FloorAtMinusEightyDb)
{
    SimpleVuMeter m;
    m.prepare (44100.0);
    // Just under 0.0001, the -80 dB floor, reads as no signal; 0.0001 itself reads -80 dB.
    m.peakEnvelope = 0.00009f;
    m.computeLevels();
    EXPECT_EQ (m.getLevelDb(), -200.0f);
    m.peakEnvelope = 0.0001f;
    m.computeLevels();
    EXPECT_NEAR (m.getLevelDb(), -80.0f, 1e-3f);
}

TEST (VuMeter, NothingHappensBeforePrepareAndTinyEnvelopesFlush)
{
    SimpleVuMeter m;
    const std::vector<float> block (16, 0.9f);
    m.process (block.data(), 16);
    EXPECT_EQ (m.peakEnvelope.load(), 0.0f);

    m.prepare (44100.0);
    m.reset();
    // 5e-9 is below the 1e-8 flush level the reference uses in the next test, so the envelope
    // snaps to zero.
    const std::vector<float> tiny (16, 5e-9f);
    m.process (tiny.data(), 16);
    EXPECT_EQ (m.peakEnvelope.load(), 0.0f);
}

// Long blocks fold their second half into one step while the first half runs: the envelope
// must be the sample-by-sample one up to rounding, for any length and any signal, and a NaN
// in either half must still clear it.
TEST (VuMeter, LongBlocksFollowTheSampleBySampleEnvelope)
{
    // Three rates and lengths around 32 and 64 and well beyond. Three rounds per meter let the
    // envelope carry over between blocks.
    for (double rate : { 8000.0, 48000.0, 192000.0 })
    {
        for (int length : { 31, 32, 33, 63, 64, 65, 128, 1001, 4096, 16384 })
        {
            SimpleVuMeter m;
            m.prepare (rate);
            m.reset();
            std::vector<float> block ((size_t) length);
            // A seed derived from the length plus a linear congruential step give repeatable
            // noise.
            unsigned seed = (unsigned) length * 2654435761u;
            float reference = 0.0f;
            for (int round = 0; round < 3; ++round)
            {
                for (int i = 0; i < length; ++i)
                {
                    seed = seed * 1664525u + 1013904223u;
                    // Bursts and silences, so both the attack and the release matter.
                    const float level = ((i / 97 + round) % 3 == 0) ? 0.0f : 0.9f;
                    // The top 24 bits are scaled to [0, 1) and centred, giving samples in [-0.45,
                    // 0.45) when loud. The level repeats silent, loud, loud in runs of 97, shifted
                    // one run each round, so round 0 is silent for samples 0 to 96.
                    block[(size_t) i] = level * ((float) (seed >> 8) / 16777216.0f - 0.5f);
                }
                for (float x : block)
                {
                    const float a = std::abs (x);
                    // In the reference, k = 0 on a rise takes the new value at once; otherwise the
                    // envelope decays by peakRelease.
                    const float k = a > reference ? 0.0f : m.peakRelease;
                    reference = k * reference + (1.0f - k) * a;
                }
                m.process (block.data(), length);
                // The same flush as the meter's, so near-silent results compare as zero.
                if (std::abs (reference) <= 1.0e-8f)
                    reference = 0.0f;
                EXPECT_NEAR (m.peakEnvelope.load(), reference, 1e-6f * reference + 1e-12f) << rate << " Hz, " << length;
            }

            // A NaN near the start, the middle and the end, so both halves of a long block are
            // reached.
            for (int where : { 3, length / 2, length - 2 })
            {
                std::vector<float> poisoned (block);
                poisoned[(size_t) where] = std::nanf ("");
                m.process (poisoned.data(), length);
                EXPECT_EQ (m.peakEnvelope.load(), 0.0f) << "NaN at " << where << " of " << length;
            }
        }
    }
}
