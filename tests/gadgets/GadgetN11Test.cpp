/*
 * Checks GadgetN11 against a reference built from its parts: a library impulse convolved by a
 * separate Convolution engine, scaled by the wet gain, mixed with the dry input and passed through
 * a ToneControl. The prepared helper sets the controls, prepares at 44.1 kHz, resets and waits for
 * the impulse load, so each test starts with the convolution live. The expected helper repeats
 * that chain for one channel. The impulse control counts from 0, while the library entry it is
 * compared with is one higher. Other tests cover playing before any impulse is loaded, changing
 * the impulse while playing, and host blocks longer than the prepared size.
 */
#include "gadgets/Convolution.h"
#include "gadgets/GadgetN11.h"
#include "gadgets/dsp/ToneControl.h"
#include "support/GadgetHarness.h"
#include "support/Signals.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace gadgettest;

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 256;

// Uses EXPECT rather than ASSERT around the wait because gtest's fatal assertions only work in
// functions returning void; a load that times out still hands back the gadget and then also fails
// the comparisons.
std::unique_ptr<GadgetN11> prepared (double tone, double dry, double wet, int impulse, int blockSize = block)
{
    auto g = std::make_unique<GadgetN11>();
    g->setParameters (tone, dry, wet, 0.5, impulse);
    g->prepare (rate, blockSize);
    g->reset();
    EXPECT_TRUE (testwait::waitFor ([&] { return g->impulsesReady(); }));
    return g;
}

// What one channel should give: the library entry convolved by a separate engine, scaled,
// mixed with the dry signal and passed through the tone filter.
std::vector<float> expected (const std::vector<float>& x, int entry, float tone, float wet, float dry)
{
    Convolution engine;
    engine.requestImpulse (entry, rate, block);
    EXPECT_TRUE (testwait::waitFor ([&] { return engine.isImpulseReady(); }));

    auto y = x;
    // Feeds the engine at most one 256-sample block at a time, the size it was requested with; the
    // min only matters when the length is not a multiple, e.g. 1000 samples would go as three full
    // blocks and a last one of 232.
    for (size_t start = 0; start < y.size(); start += block)
        engine.processMono (y.data() + start, (int) std::min<size_t> (block, y.size() - start));

    dsp::ToneControl filter;
    filter.set (tone, (float) rate);
    // The tone filter keeps state, so samples must pass in order; the wet part is read from y
    // before this index is overwritten.
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = filter.processSample (y[i] * wet + x[i] * dry);
    return y;
}

} // namespace

TEST (Varuroveda, DefaultsGiveTheConvolvedSignalThroughA20kHzLowpass)
{
    GadgetN11 fresh;
    // A default-constructed gadget holds tone 0.5, dry 0 and wet 1, and the next check ties tone
    // 0.5 to a 20 kHz corner.
    EXPECT_EQ (fresh.controlValues[0].load(), 0.5f);
    EXPECT_EQ (fresh.controlValues[1].load(), 0.0f);
    EXPECT_EQ (fresh.controlValues[2].load(), 1.0f);
    EXPECT_EQ (dsp::ToneControl::cornerFrequency (0.5f), 20000.0f);

    auto g = prepared (0.5, 0.0, 1.0, 0);
    const auto x = testsignals::impulse (2048);
    const auto out = processed (*g, copyToBoth (x), block);
    EXPECT_EQ (g->getDryGain(), 0.0f);
    EXPECT_EQ (g->getWetGain(), 1.0f);
    // Impulse control 0 is compared with library entry 1, the same offset the selector test checks
    // for every value.
    EXPECT_LT (testsignals::maxDifference (out.left, expected (x, 1, 0.5f, 1.0f, 0.0f)), 1e-6f);
}

TEST (Varuroveda, DryAndWetAtZeroGiveSilence)
{
    // Impulse 2 is loaded and the convolution is live, so the silence must come from both gains
    // being zero.
    auto g = prepared (0.5, 0.0, 0.0, 2);
    const auto out = processed (*g, { testsignals::noise (1024, 1), testsignals::noise (1024, 2) }, block);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_TRUE (out.left[i] == 0.0f && out.right[i] == 0.0f) << i;
}

TEST (Varuroveda, BeforeTheImpulseIsReadyTheInputIsScaledByWetPlusDry)
{
    // Never prepared and the impulse choice unchanged: no load starts, so the engines have
    // nothing to convolve with.
    GadgetN11 g;
    g.setParameters (0.3, 0.5, 0.75, 0.5, 0);
    const auto x = testsignals::sine (1000.0, rate, 1024, 0.5f);
    const auto out = processed (g, copyToBoth (x), block);
    EXPECT_FALSE (g.impulsesReady());

    // Dry 0.5 is taken as -30 dB (about 0.032) and wet 0.75 as -15 dB (about 0.178); with no
    // impulse loaded the wet path carries the input unchanged, so the filter sees about 0.21 times
    // x.
    const float dry = std::pow (10.0f, -30.0f / 20.0f);
    const float wet = std::pow (10.0f, -15.0f / 20.0f);
    dsp::ToneControl filter;
    filter.set (0.3f, (float) rate);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (out.left[i], filter.processSample ((wet + dry) * x[i]), 1e-6f) << i;
}

TEST (Varuroveda, IdenticalChannelsGiveIdenticalOutputs)
{
    auto g = prepared (0.7, 0.4, 0.9, 5);
    const auto out = processed (*g, copyToBoth (testsignals::noise (4096, 3)), block);
    EXPECT_EQ (out.left, out.right);
}

class VaruroSelector : public ::testing::TestWithParam<int> {};

TEST_P (VaruroSelector, ImpulseValueSelectsTheNextLibraryEntry)
{
    const int impulse = GetParam();
    auto g = prepared (0.5, 0.0, 1.0, impulse);
    const auto x = testsignals::impulse (1024);
    const auto out = processed (*g, copyToBoth (x), block);
    EXPECT_LT (testsignals::maxDifference (out.left, expected (x, impulse + 1, 0.5f, 1.0f, 0.0f)), 1e-6f);
}

// Range (0, 8) runs the values 0 to 7, which covers library entries 1 to 8.
INSTANTIATE_TEST_SUITE_P (AllEight, VaruroSelector, ::testing::Range (0, 8));

// That the block which takes the change allocates nothing is held, with every other gadget's
// impulse changes, by the realtime table (tests/core/RealtimeSafetyTest.cpp).
TEST (Varuroveda, AnImpulseChangeWhilePlayingLoadsTheNewEntry)
{
    auto g = prepared (0.5, 0.0, 1.0, 0);
    auto quiet = copyToBoth (std::vector<float> (block, 0.0f));
    // One silent block is processed after the change so the gadget takes up the new value and
    // starts the load that the wait then watches for.
    g->setParameters (0.5, 0.0, 1.0, 0.5, 6);
    g->process (quiet.left.data(), quiet.right.data(), block, 120.0f);
    ASSERT_TRUE (testwait::waitFor ([&] { return g->impulsesReady(); }));
    EXPECT_EQ (g->loadedImpulse.load(), 6);

    // Clears what the silent block left in the engines and filter, so the impulse response is
    // compared from a clean start.
    g->reset();
    const auto x = testsignals::impulse (1024);
    const auto out = processed (*g, copyToBoth (x), block);
    EXPECT_LT (testsignals::maxDifference (out.left, expected (x, 7, 0.5f, 1.0f, 0.0f)), 1e-6f);
}

TEST (Varuroveda, BlocksLongerThanPreparedAreProcessedInPieces)
{
    // Both gadgets are prepared for 64-sample blocks: the 1000-sample calls exceed that and must
    // be split inside the gadget, the 50-sample calls fit, and both must give the same output.
    auto g = prepared (0.6, 0.5, 0.8, 1, 64);
    auto h = prepared (0.6, 0.5, 0.8, 1, 64);
    const auto x = copyToBoth (testsignals::noise (3000, 3));
    const auto whole = processed (*g, x, 1000);
    const auto pieces = processed (*h, x, 50);
    EXPECT_LT (testsignals::maxDifference (whole.left, pieces.left), 1e-6f);
    EXPECT_LT (testsignals::maxDifference (whole.right, pieces.right), 1e-6f);
}
