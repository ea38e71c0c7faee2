/*
 * LED meter that every 100 ms asks its meter to compute levels, repaints, and shows the picture
 * whose decibel band holds the level. A read-only accessible value reports the same level, clamped
 * to the span of the lights.
 */
#include "VuMeterComponent.h"

#include "EditorResources.h"

VuMeterComponent::VuMeterComponent (AbstractVuMeterDSP* meterToShow)
    : meter (meterToShow)
{
    for (int i = 0; i < numPictures; ++i)
        images[i] = EditorResources::loadPicture (EditorResources::meterName (i));
    startTimer (100);
}

VuMeterComponent::~VuMeterComponent()
{
    stopTimer();
}

int VuMeterComponent::pictureIndexFor (float levelDb) noexcept
{
    // Below -40 dB nothing is lit, and at 0 dB or above every light is. Otherwise band i+1 runs
    // from thresholds[i] up to thresholds[i+1]: -12 dB lies in [-15, -10) and gives picture 4.
    if (levelDb < thresholds[0])
        return 0;
    if (levelDb >= thresholds[9])
        return 10;

    for (int i = 0; i < 9; ++i)
        if (thresholds[i] <= levelDb && levelDb < thresholds[i + 1])
            return i + 1;

    return 0; // only a NaN level gets here: show nothing lit
}

void VuMeterComponent::timerCallback()
{
    // Levels are computed here on the message thread, just before the repaint that reads them.
    startTimer (100);
    if (meter != nullptr)
        meter->computeLevels();
    repaint();
}

void VuMeterComponent::paint (juce::Graphics& g)
{
    if (meter == nullptr)
        return;

    const auto& picture = images[pictureIndexFor (meter->getLevelDb())];
    if (picture.isValid())
        picture.draw (g, 0, 0);
}

juce::String VuMeterComponent::levelText (float levelDb)
{
    // The negated test also catches NaN. Otherwise the level is rounded, so -7.6 gives "-8 dB".
    if (! (levelDb >= thresholds[0]))
        return "below " + juce::String ((int) thresholds[0]) + " dB";
    return juce::String (juce::roundToInt (levelDb)) + " dB";
}

namespace
{
// The level over the span of the lights, read only.
class LevelValue final : public juce::AccessibilityValueInterface
{
public:
    explicit LevelValue (const AbstractVuMeterDSP* m) : meter (m) {}

    bool isReadOnly() const override                        { return true; }
    // The value is clamped into the range -40 to 0 dB. Writes are ignored because the value is
    // read only.
    double getCurrentValue() const override                 { return juce::jlimit (lowest, highest, (double) level()); }
    juce::String getCurrentValueAsString() const override   { return VuMeterComponent::levelText (level()); }
    void setValue (double) override                         {}
    void setValueAsString (const juce::String&) override    {}
    AccessibleValueRange getRange() const override          { return { { lowest, highest }, 1.0 }; }

private:
    // Without a meter the level sits 1 dB below the lowest light, so it reads as below -40 dB.
    float level() const { return meter != nullptr ? meter->getLevelDb() : VuMeterComponent::thresholds[0] - 1.0f; }

    static constexpr double lowest = VuMeterComponent::thresholds[0];
    static constexpr double highest = VuMeterComponent::thresholds[9];
    const AbstractVuMeterDSP* meter;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> VuMeterComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::progressBar, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<LevelValue> (meter) });
}
