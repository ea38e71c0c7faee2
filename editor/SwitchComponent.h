#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A two-position toggle switch drawn as one of two pictures. A single left click flips it;
// a right click marks it for MIDI learn.
class SwitchComponent : public juce::Component,
                        public juce::ChangeBroadcaster,
                        public juce::Timer
{
public:
    SwitchComponent();
    ~SwitchComponent() override;

    void setState (bool newState)                { state = newState; }
    bool getState() const noexcept               { return state; }

    void startLearn();
    void stopLearn();
    bool isLearnPending() const noexcept         { return learnPending; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

private:
    bool state = false;
    juce::Image pictures[2];
    bool learnPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchComponent)
};
