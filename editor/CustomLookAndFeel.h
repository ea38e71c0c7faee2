#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Placeholder until the artwork lands: the panel fonts only.
class CustomLookAndFeel : public juce::LookAndFeel_V2
{
public:
    juce::Font getPanelFont (bool regular) const
    {
        return regular ? juce::Font (16.0f) : juce::Font (16.0f, juce::Font::italic);
    }
};
