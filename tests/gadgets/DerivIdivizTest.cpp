#include "gadgets/GadgetN01.h"
#include "support/GadgetHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
struct Delay
{
    std::unique_ptr<GadgetN01> g = std::make_unique<GadgetN01>();   // 4 MB: keep it off the stack

    Delay (float time, float sync, double fs = 44100.0)
    {
        gadgettest::setUp (*g, fs, 512, { time, 0.0f, 1.0f, sync });   // no feedback, full sensitivity
    }

    // Runs a signal through both channels; returns the left output minus the dry input.
    std::vector<float> wet (const std::vector<float>& input, float tempo = 120.0f, int blockSize = 512)
    {
        const auto processed = gadgettest::processed (*g, gadgettest::copyToBoth (input), blockSize, tempo);
        std::vector<float> out;
        for (size_t i = 0; i < input.size(); ++i)
            out.push_back (processed.left[i] - input[i]);
        return out;
    }
};

std::vector<float> loudBurst (int length)
{
    std::vector<float> x ((size_t) length, 0.0f);
    std::fill (x.begin(), x.begin() + 64, 0.9f);
    return x;
}
} // namespace

struct FreeCase { float time; int expectedD; int length; };
class DerivIdivizFreeDelay : public ::testing::TestWithParam<FreeCase> {};

TEST_P (DerivIdivizFreeDelay, EchoArrivesDPlusOneSamplesLater)
{
    Delay d (GetParam().time, 0.0f);
    const auto w = d.wet (loudBurst (GetParam().length), 120.0f, 4096);
    EXPECT_EQ (d.g->getDelayValue(), GetParam().expectedD);
    EXPECT_EQ (testsignals::firstAbove (w, 0.0f), GetParam().expectedD + 1);
}

INSTANTIATE_TEST_SUITE_P (Extremes, DerivIdivizFreeDelay, ::testing::Values (
    FreeCase { 0.0f, 0, 1000 },
    FreeCase { 0.5f, 65535, 70000 },   // floor (0.125 * 524287)
    FreeCase { 1.0f, 524287, 524288 + 100 }));

struct SyncCase { float time; float tempo; int expectedD; };
class DerivIdivizSync : public ::testing::TestWithParam<SyncCase> {};

TEST_P (DerivIdivizSync, NoteValueOfTheHostTempo)
{
    Delay d (GetParam().time, 1.0f);
    std::vector<float> l (16, 0.0f), r (16, 0.0f);
    d.g->process (l.data(), r.data(), 16, GetParam().tempo);
    EXPECT_EQ (d.g->getDelayValue(), GetParam().expectedD);
}

INSTANTIATE_TEST_SUITE_P (Tempi, DerivIdivizSync, ::testing::Values (
    SyncCase { 0.65f, 120.0f, 22050 },    // quarter note
    SyncCase { 0.05f, 120.0f, 1378 },     // 1/64: 88200 / 64 = 1378.125
    SyncCase { 0.95f, 120.0f, 88200 },    // whole note
    SyncCase { 0.95f, 20.0f, 524286 },    // 529200 is beyond the buffer
    SyncCase { 0.65f, 0.0f, 0 }));        // no tempo

TEST (DerivIdiviz, UnchangedDelayMeansNoCrossfade)
{
    // Two runs of the same signal; in one of them a control that does not move the delay
    // (feedback) changes between blocks. Up to the change the outputs are identical, and
    // the echo position stays where it was.
    Delay a (0.2f, 0.0f), b (0.2f, 0.0f);
    const auto x = testsignals::sine (220.0, 44100.0, 8192, 0.8f);
    std::vector<float> la = x, ra = x, lb = x, rb = x;
    a.g->process (la.data(), ra.data(), 4096, 120.0f);
    b.g->process (lb.data(), rb.data(), 4096, 120.0f);
    b.g->setParameters (0.2, 0.0, 1.0, 0.0, 0);   // same values: flags an update, same d
    a.g->process (la.data() + 4096, ra.data() + 4096, 4096, 120.0f);
    b.g->process (lb.data() + 4096, rb.data() + 4096, 4096, 120.0f);
    EXPECT_EQ (la, lb);
}

TEST (DerivIdiviz, ChangedDelayCrossfadesOverOneBlock)
{
    Delay d (0.0f, 0.0f);
    std::vector<float> l (256, 0.5f), r (256, 0.5f);
    d.g->process (l.data(), r.data(), 256, 120.0f);
    d.g->setParameters (0.1, 0.0, 1.0, 0.0, 0);   // 524 samples
    std::vector<float> l2 (256, 0.5f), r2 = l2;
    d.g->process (l2.data(), r2.data(), 256, 120.0f);
    // The old echo fades out linearly: the last sample still holds 1/256 of it.
    EXPECT_GT (l2[255] - 0.5f, 0.0f);
    EXPECT_LT (l2[255] - 0.5f, l2[0] - 0.5f);
}

TEST (DerivIdiviz, EmptyBlockStillTakesTheUpdate)
{
    Delay d (0.0f, 0.0f);
    float* none = nullptr;
    d.g->process (none, none, 0, 120.0f);
    EXPECT_EQ (d.g->getDelayValue(), 0);
    // The read position was taken over: the first real block no longer crossfades.
    const auto w = d.wet (loudBurst (64));
    EXPECT_EQ (testsignals::firstAbove (w, 0.0f), 1);
}

TEST (DerivIdiviz, SoftPlayingStaysOutAtLowSensitivity)
{
    auto g = std::make_unique<GadgetN01>();
    gadgettest::setUp (*g, 44100.0, 512, { 0.1f, 0.0f, 0.0f, 0.0f });   // threshold +20 dB: nothing normal gets in
    const auto x = testsignals::sine (220.0, 44100.0, 4096, 0.5f);
    auto s = gadgettest::copyToBoth (x);
    gadgettest::process (*g, s, 4096);
    double wet = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        wet = std::max (wet, (double) std::abs (s.left[i] - x[i]));
    EXPECT_LT (wet, 1e-4);
}
