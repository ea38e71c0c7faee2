#include "SelectorComponent.h"

#include "KnobComponent.h"

SelectorComponent::SelectorComponent()
{
    setBufferedToImage (true);
}

SelectorComponent::~SelectorComponent()
{
    stopTimer();
}

void SelectorComponent::startLearn()
{
    learnPending = true;
    startTimer (KnobComponent::learnTimeoutMs);
    repaint();
}

void SelectorComponent::stopLearn()
{
    learnPending = false;
    stopTimer();
    repaint();
}

juce::Colour SelectorComponent::fillColour (bool selected, bool pending) noexcept
{
    if (pending)
        return juce::Colour (selected ? 0xFFFF0000 : 0xFFFF5555);
    return juce::Colour (selected ? 0xFFFFFFFF : 0xFF808080);
}

void SelectorComponent::mouseEnter (const juce::MouseEvent&)
{
    lastEvent = mouseEntered;
    sendChangeMessage();
}

void SelectorComponent::mouseExit (const juce::MouseEvent&)
{
    lastEvent = mouseLeft;
    sendChangeMessage();
}

void SelectorComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() != 1)
        return;

    if (e.mods.isLeftButtonDown())
    {
        if (learnPending)
            return;
        lastEvent = clicked;
        sendSynchronousChangeMessage();
    }
    else if (e.mods.isRightButtonDown())
    {
        learnPending = true;
        startTimer (KnobComponent::learnTimeoutMs);
        repaint();
        lastEvent = clicked;
        sendChangeMessage();
    }
}

void SelectorComponent::paint (juce::Graphics& g)
{
    const auto d = (float) (juce::jmin (getWidth(), getHeight()) - 8);
    const juce::Rectangle<float> area (((float) getWidth() - d) / 2.0f, ((float) getHeight() - d) / 2.0f, d, d);

    g.setColour (fillColour (state, learnPending));
    g.fillEllipse (area);
    g.setColour (juce::Colour (0xFF000000));
    g.drawEllipse (area, 1.0f);
}

void SelectorComponent::resized()
{
    repaint();
}

void SelectorComponent::timerCallback()
{
    learnPending = false;
    repaint();
}
