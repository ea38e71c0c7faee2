#include "gadgets/GadgetSlot.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
std::vector<float> runStage (std::vector<float> x, double sampleRate, int blockSize = 256)
{
    TubeStage stage;
    stage.prepare (sampleRate);
    stage.reset();
    for (size_t pos = 0; pos < x.size(); pos += (size_t) blockSize)
        stage.process (x.data() + pos, (int) std::min ((size_t) blockSize, x.size() - pos));
    return x;
}
} // namespace

TEST (TubeStage, GainsFromTheDrive)
{
    TubeStage stage;
    EXPECT_NEAR (stage.preGain, 3.1623f, 1e-4f);
    EXPECT_NEAR (stage.postGain, 1.2589f, 1e-4f);
    stage.setDrive (20.0f);
    EXPECT_EQ (stage.postGain, 1.0f);   // never below unity
}

TEST (TubeStage, SilenceStaysQuietFromTheFirstSampleAt44k)
{
    const auto y = runStage (std::vector<float> (44100, 0.0f), 44100.0);
    for (float v : y)
        ASSERT_LE (std::abs (v), 2e-5f);
}

TEST (TubeStage, QuiescentOffsetAt96kDecays)
{
    const auto y = runStage (std::vector<float> (8000, 0.0f), 96000.0);
    EXPECT_NEAR (std::abs (y[0]), 0.0013f, 0.0004f);
    for (size_t i = 4000; i < y.size(); ++i)
        ASSERT_LE (std::abs (y[i]), 3e-5f) << i;
}

struct SineCase { float amplitude; float positivePeak; float negativePeak; float tolerance; };
class TubeStageSine : public ::testing::TestWithParam<SineCase> {};

TEST_P (TubeStageSine, AsymmetricPeaks)
{
    const auto& c = GetParam();
    const auto y = runStage (testsignals::sine (1000.0, 44100.0, 44100, c.amplitude), 44100.0);
    const auto [lo, hi] = std::minmax_element (y.begin() + 22050, y.end());
    EXPECT_NEAR (*hi, c.positivePeak, c.tolerance);
    EXPECT_NEAR (*lo, c.negativePeak, c.tolerance);

    double mean = 0.0;
    for (size_t i = 22050; i < y.size(); ++i)
        mean += y[i];
    EXPECT_NEAR (mean / 22050.0, 0.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Levels, TubeStageSine, ::testing::Values (
    SineCase { 1.0f, 0.58f, -0.52f, 0.02f },
    SineCase { 0.1f, 0.097f, -0.094f, 0.004f }));

TEST (GadgetSlot, SelectionOutsideTheCatalogueFallsBackToTheFirst)
{
    GadgetSlot slot;
    for (int index : { 14, -1, 1000 })
    {
        slot.select (5);
        slot.select (index);
        EXPECT_EQ (slot.getCurrentGadget().name, juce::String ("Rureroveza")) << index;
    }
}

TEST (GadgetSlot, UnpreparedSlotPassesAudioEvenWithHot)
{
    GadgetSlot slot;
    auto left = testsignals::sine (440.0, 44100.0, 128), right = left;
    const auto original = left;
    slot.process (left.data(), right.data(), 128, 120.0f, true);
    EXPECT_EQ (left, original);
    EXPECT_EQ (right, original);
}

TEST (GadgetSlot, CatalogueOrderAndPictures)
{
    GadgetSlot slot;
    const char* names[] = { "Rureroveza", "Zuzeza", "Zoruduvodo", "Zeverodaz", "Varuroveda", "Rozur Arizoz",
                            "Deriv Idiviz", "Zed Iveridi", "Dozoreradadod", "Diduvav Ivero", "Vozid Ezuzo Zoved",
                            "Vaduzavadura RA", "Dazari Rovazi", "Zudirire" };
    const int pictures[] = { 5, 10, 9, 8, 7, 1, 0, 3, 4, 2, 11, 6, 12, 13 };
    const int controls[] = { 4, 3, 3, 4, 3, 3, 4, 3, 3, 4, 4, 3, 4, 3 };
    for (int i = 0; i < 14; ++i)
    {
        const auto& g = slot.getGadget (i);
        EXPECT_EQ (g.name, juce::String (names[i]));
        EXPECT_EQ (g.pictureIndex, pictures[i]) << i;
        EXPECT_EQ (g.numControls, controls[i]) << i;
        EXPECT_EQ (g.hasImpulseSelector, i == 4) << i;
        EXPECT_EQ (g.controlIsSwitch[3] != 0, i == 6 || i == 12) << i;
        EXPECT_TRUE (g.description.isNotEmpty()) << i;
    }
}
