#include "SwitchComponent.h"

#include "EditorResources.h"

SwitchComponent::SwitchComponent()
{
    pictures[0] = EditorResources::loadPicture (EditorResources::switchOff);
    pictures[1] = EditorResources::loadPicture (EditorResources::switchOn);
}

void SwitchComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() == 1 && e.mods.isLeftButtonDown())
    {
        if (isLearnPending())
            return;
        state = ! state;
        repaint();
        sendSynchronousChangeMessage();
    }
    else
    {
        learnOnRightClick (e);
    }
}

void SwitchComponent::paint (juce::Graphics& g)
{
    const auto& picture = pictures[state ? 1 : 0];
    if (isLearnPending())
        drawPictureTintedRed (g, picture);
    else
        picture.draw (g, 0, 0);
}
