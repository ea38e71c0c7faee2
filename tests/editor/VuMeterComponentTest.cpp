#include "editor/EditorResources.h"
#include "editor/EditorTestSupport.h"
#include "editor/VuMeterComponent.h"

namespace
{
// An analyser whose level the test sets directly.
struct FixedLevel final : public AbstractVuMeterDSP
{
    void reset() override {}
    void computeLevels() override {}
    void process (const float*, int) override {}
};

// Each band holds its lower bound: -6.02 dB (a constant 0.5) lies in -8 up to -6, picture 6.
// A screen reader hears the level in whole decibels, or that it is below the lowest light.
struct LevelCase { float db; int picture; const char* spoken; };
} // namespace

class MeterPicture : public EditorTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P (MeterPicture, LevelSelectsItsBandAndThatPictureIsDrawn)
{
    EXPECT_EQ (VuMeterComponent::pictureIndexFor (GetParam().db), GetParam().picture);
    EXPECT_EQ (VuMeterComponent::levelText (GetParam().db), juce::String (GetParam().spoken));

    FixedLevel level;
    level.levelDb = GetParam().db;
    VuMeterComponent meter (&level);
    meter.setBounds (0, 0, 11, 51);
    meter.timerCallback();
    const auto shown = paintOf (meter);
    const auto expected = EditorResources::loadImage (EditorResources::meterName (GetParam().picture));
    for (int y = 0; y < 51; y += 5)
        for (int x = 0; x < 11; x += 2)
            ASSERT_EQ (shown.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P (Bands, MeterPicture,
    ::testing::Values (LevelCase { -200.0f, 0, "below -40 dB" }, LevelCase { -40.01f, 0, "below -40 dB" },
                       LevelCase { -40.0f, 1, "-40 dB" }, LevelCase { -30.0f, 2, "-30 dB" }, LevelCase { -15.5f, 3, "-16 dB" },
                       LevelCase { -6.02f, 6, "-6 dB" }, LevelCase { -2.0f, 9, "-2 dB" }, LevelCase { -0.001f, 9, "0 dB" },
                       LevelCase { 0.0f, 10, "0 dB" }, LevelCase { 12.0f, 10, "12 dB" }));

TEST_F (EditorTest, MeterPicturesDifferFromEachOther)
{
    const auto none = EditorResources::loadImage (EditorResources::meterName (0));
    const auto all = EditorResources::loadImage (EditorResources::meterName (10));
    // The top segment (red) is lit only in the last picture.
    EXPECT_GT (all.getPixelAt (5, 3).getRed(), none.getPixelAt (5, 3).getRed() + 100);
}
