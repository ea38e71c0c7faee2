#pragma once

#include "CustomLookAndFeel.h"
#include "LearnMark.h"

// The impulse chooser: an ordinary combo box that a right click marks for MIDI learn
// instead of opening its list. While the mark is on, the box glows red. From the keyboard it
// is the framework's combo box (up and down step, Return opens the list); screen readers
// meet it as "impulse" with the chosen impulse as its value.
class ComboBoxMIDILearn final : public juce::ComboBox,
                                public juce::ChangeBroadcaster,
                                public LearnMark
{
public:
    ComboBoxMIDILearn();

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

// The blinking red "MIDI LEARN" notice shown while the editor waits for a controller.
class MIDILearnComponent final : public juce::Component,
                                 private juce::Timer,
                                 public juce::ChangeBroadcaster
{
public:
    explicit MIDILearnComponent (const CustomLookAndFeel* laf);

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    void startBlinking();
    void stopBlinking();
    bool isBlinking() const { return isTimerRunning(); }

private:
    juce::Font noticeFont;
};

// "MIDI UNLEARN", shown for two seconds after a controller assignment was removed.
class MIDIUnlearnComponent final : public juce::Component,
                                   private juce::Timer,
                                   public juce::ChangeBroadcaster
{
public:
    explicit MIDIUnlearnComponent (const CustomLookAndFeel* laf);

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    void flash();

private:
    juce::Font noticeFont;
};
