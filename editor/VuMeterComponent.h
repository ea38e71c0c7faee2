#pragma once

#include "EditorResources.h"
#include "core/VuMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One level analyser shown as an LED bar: eleven ready-made pictures, chosen by the level
// in decibels, refreshed ten times a second. Screen readers read the level, in whole
// decibels, when they ask; a meter never speaks up by itself.
class VuMeterComponent : public juce::Component,
                         public juce::Timer
{
public:
    explicit VuMeterComponent (AbstractVuMeterDSP* meterToShow);
    ~VuMeterComponent() override;

    // Which of the eleven pictures a level selects; each band holds its lower bound.
    static int pictureIndexFor (float levelDb) noexcept;

    void timerCallback() override;
    void paint (juce::Graphics&) override;

    // The level as a screen reader says it: below the lowest light, or in whole decibels.
    static juce::String levelText (float levelDb);

    static constexpr int numPictures = 11;
    static constexpr float thresholds[10] { -40.0f, -30.0f, -20.0f, -15.0f, -10.0f, -8.0f, -6.0f, -4.0f, -2.0f, 0.0f };

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    AbstractVuMeterDSP* meter;
    EditorResources::Picture images[numPictures];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeterComponent)
};
