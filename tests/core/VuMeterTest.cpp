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
    EXPECT_NEAR (m.getLevelDb(), -20.0f, 0.1f);
    EXPECT_NEAR (m.peakRelease, std::exp (-314.15927f / 44100.0f), 1e-9f);
}

TEST (VuMeter, FloorAtMinusEightyDb)
{
    SimpleVuMeter m;
    m.prepare (44100.0);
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
    const std::vector<float> tiny (16, 5e-9f);
    m.process (tiny.data(), 16);
    EXPECT_EQ (m.peakEnvelope.load(), 0.0f);
}
