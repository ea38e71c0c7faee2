#pragma once

#include "PanelControl.h"

// A round button for one effect algorithm, lit when selected. It never selects itself: it
// announces clicks (and Return or Space) and the mouse entering or leaving it, and the owner
// decides. Screen readers meet the fourteen as radio buttons named by their pedals.
class SelectorComponent : public PanelControl
{
public:
    enum Event
    {
        clicked = 0,
        mouseEntered = 1,
        mouseLeft = 2
    };

    SelectorComponent() = default;

    void setState (bool newState);
    bool getState() const noexcept               { return state; }
    void setText (const juce::String& newText)   { text = newText; setTitle (newText); }
    const juce::String& getText() const noexcept { return text; }
    int getLastEvent() const noexcept            { return lastEvent; }

    // The disc's fill for the selected and learn-pending combination.
    static juce::Colour fillColour (bool selected, bool pending) noexcept;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;

    // What a left click does, from the keyboard or a screen reader as well.
    void pressByUser();

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::String text;
    int lastEvent = clicked;
    bool state = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorComponent)
};
