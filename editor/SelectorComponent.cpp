/*
 * Round selector button that draws a lit or unlit disc and reports enter, exit and user presses
 * through its change broadcast; the owner reads the kind of event from lastEvent.
 */
#include "SelectorComponent.h"

juce::Colour SelectorComponent::fillColour (bool selected, bool pending) noexcept
{
    // While learn is pending the disc is red, brighter when selected; otherwise it is white when
    // selected and grey when not.
    if (pending)
        return juce::Colour (selected ? 0xFFFF0000 : 0xFFFF5555);
    return juce::Colour (selected ? 0xFFFFFFFF : 0xFF808080);
}

void SelectorComponent::mouseEnter (const juce::MouseEvent&)
{
    // Enter and exit go out asynchronously, so when the message arrives the owner reads whichever
    // of them came last.
    lastEvent = mouseEntered;
    sendChangeMessage();
}

void SelectorComponent::mouseExit (const juce::MouseEvent&)
{
    lastEvent = mouseLeft;
    sendChangeMessage();
}

void SelectorComponent::setState (bool newState)
{
    if (state == newState)
        return;
    state = newState;
    AccessibleControl::announceValue (*this);
}

void SelectorComponent::pressByUser()
{
    // Ignored while learn is pending. The click is sent synchronously so the owner reads clicked
    // before a later enter or exit can overwrite lastEvent.
    if (isLearnPending())
        return;
    lastEvent = clicked;
    sendSynchronousChangeMessage();
}

void SelectorComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() == 1 && e.mods.isLeftButtonDown())
        pressByUser();
    else if (learnOnRightClick (e))
        lastEvent = clicked;   // read when the announcement arrives, after this returns
}

bool SelectorComponent::keyPressed (const juce::KeyPress& key)
{
    if (! AccessibleControl::isActivation (key))
        return false;
    pressByUser();
    return true;
}

void SelectorComponent::paint (juce::Graphics& g)
{
    // The disc fills the largest centred square, less 8 pixels: a 30 by 40 button gives d = 22,
    // placed at x 4, y 9.
    const auto d = (float) (juce::jmin (getWidth(), getHeight()) - 8);
    const juce::Rectangle<float> area (((float) getWidth() - d) / 2.0f, ((float) getHeight() - d) / 2.0f, d, d);

    g.setColour (fillColour (state, isLearnPending()));
    g.fillEllipse (area);
    g.setColour (juce::Colour (0xFF000000));
    g.drawEllipse (area, 1.0f);
}

std::unique_ptr<juce::AccessibilityHandler> SelectorComponent::createAccessibilityHandler()
{
    return std::make_unique<AccessibleControl::Handler> (
        *this, juce::AccessibilityRole::radioButton,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { pressByUser(); }),
        juce::AccessibilityHandler::Interfaces {},
        AccessibleControl::Handler::checkedWhile ([this] { return state; }));
}
