#include "SwitchComponent.h"

#include "EditorResources.h"
#include "KnobComponent.h"
#include "LearnTint.h"

SwitchComponent::SwitchComponent()
{
    pictures[0] = EditorResources::loadPicture (EditorResources::switchOff);
    pictures[1] = EditorResources::loadPicture (EditorResources::switchOn);
    setBufferedToImage (true);
}

SwitchComponent::~SwitchComponent()
{
    stopTimer();
}

void SwitchComponent::startLearn()
{
    learnPending = true;
    startTimer (KnobComponent::learnTimeoutMs);
    repaint();
}

void SwitchComponent::stopLearn()
{
    learnPending = false;
    stopTimer();
    repaint();
}

void SwitchComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() != 1)
        return;

    if (e.mods.isLeftButtonDown())
    {
        if (learnPending)
            return;
        state = ! state;
        repaint();
        sendSynchronousChangeMessage();
    }
    else if (e.mods.isRightButtonDown())
    {
        learnPending = true;
        startTimer (KnobComponent::learnTimeoutMs);
        repaint();
        sendChangeMessage();
    }
}

void SwitchComponent::paint (juce::Graphics& g)
{
    const auto& picture = pictures[state ? 1 : 0];
    if (learnPending)
        drawPictureTintedRed (g, picture);
    else
        g.drawImageAt (picture, 0, 0);
}

void SwitchComponent::resized()
{
    repaint();
}

void SwitchComponent::timerCallback()
{
    learnPending = false;
    repaint();
}
