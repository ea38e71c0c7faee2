/*
 * Two-picture toggle switch: each real change of state is announced to screen readers, and user
 * flips are also broadcast synchronously to listeners.
 */
#include "SwitchComponent.h"

#include "EditorResources.h"

SwitchComponent::SwitchComponent()
{
    // Index 0 is the off picture and index 1 the on picture, matching positionNames and paint.
    pictures[0] = EditorResources::loadPicture (EditorResources::switchOff);
    pictures[1] = EditorResources::loadPicture (EditorResources::switchOn);
}

void SwitchComponent::setState (bool newState)
{
    if (state == newState)
        return;
    state = newState;
    AccessibleControl::announceValue (*this);
}

void SwitchComponent::setPositionNames (const juce::String& offName, const juce::String& onName)
{
    positionNames[0] = offName;
    positionNames[1] = onName;
}

void SwitchComponent::flipByUser()
{
    // Ignored while learn is pending. The synchronous message lets a listener read the new state
    // before this returns.
    if (isLearnPending())
        return;
    setState (! state);
    repaint();
    sendSynchronousChangeMessage();
}

void SwitchComponent::mouseDown (const juce::MouseEvent& e)
{
    // Any press other than a single left click is handed to learnOnRightClick.
    if (e.getNumberOfClicks() == 1 && e.mods.isLeftButtonDown())
        flipByUser();
    else
        learnOnRightClick (e);
}

bool SwitchComponent::keyPressed (const juce::KeyPress& key)
{
    if (! AccessibleControl::isActivation (key))
        return false;
    flipByUser();
    return true;
}

void SwitchComponent::paint (juce::Graphics& g)
{
    const auto& picture = pictures[state ? 1 : 0];
    // While learn is pending, the picture for the current position is drawn tinted red.
    if (isLearnPending())
        drawPictureTintedRed (g, picture);
    else
        picture.draw (g, 0, 0);
}

std::unique_ptr<juce::AccessibilityHandler> SwitchComponent::createAccessibilityHandler()
{
    // Press and toggle both flip the switch. The value read out is the position name, and the
    // switch reads as checked while on.
    const auto flip = [this] { flipByUser(); };
    return std::make_unique<AccessibleControl::Handler> (
        *this, juce::AccessibilityRole::toggleButton,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, flip)
                                    .addAction (juce::AccessibilityActionType::toggle, flip),
        juce::AccessibilityHandler::Interfaces { std::make_unique<AccessibleControl::TextValue> ([this] { return getPositionName(); }) },
        AccessibleControl::Handler::checkedWhile ([this] { return state; }));
}
