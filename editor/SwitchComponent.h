#pragma once

#include "EditorResources.h"
#include "PanelControl.h"

// A two-position toggle switch drawn as one of two pictures. A single left click flips it;
// a right click marks it for MIDI learn.
class SwitchComponent : public PanelControl
{
public:
    SwitchComponent();

    void setState (bool newState)                { state = newState; }
    bool getState() const noexcept               { return state; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    EditorResources::Picture pictures[2];
    bool state = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchComponent)
};
