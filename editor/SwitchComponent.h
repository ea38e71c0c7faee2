#pragma once

#include "EditorResources.h"
#include "PanelControl.h"

// A two-position toggle switch drawn as one of two pictures. A single left click flips it, and
// so do Return and Space; a right click marks it for MIDI learn. Screen readers meet it as a
// toggle whose value is the word the panel writes beside its position.
class SwitchComponent : public PanelControl
{
public:
    SwitchComponent();

    void setState (bool newState);
    bool getState() const noexcept               { return state; }

    // The panel's words for the two positions ("free" and "sync", "normal" and "hot").
    void setPositionNames (const juce::String& offName, const juce::String& onName);
    const juce::String& getPositionName() const noexcept  { return positionNames[state ? 1 : 0]; }

    // What a click does, from the keyboard or a screen reader as well.
    void flipByUser();

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    EditorResources::Picture pictures[2];
    juce::String positionNames[2] { "off", "on" };
    bool state = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchComponent)
};
