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
