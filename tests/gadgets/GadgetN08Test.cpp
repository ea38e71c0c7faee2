#include "gadgets/Convolution.h"
#include "gadgets/GadgetN08.h"
#include "support/GadgetHarness.h"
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
