#pragma once

#include "EditorResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's one look: the colour scheme of combo boxes and menus, the two embedded
// interface fonts, combo boxes drawn as a picture with two arrows, tooltips in the plug-in
// font, and the ring round the control that has the keyboard's focus. The processor keeps it so it outlives every editor that borrows it.
class CustomLookAndFeel : public juce::LookAndFeel_V2
{
public:
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    // A copy of the regular (true) or italic (false) font; callers change the copy as they need.
    juce::Font getPanelFont (bool regular) const;

    // The serif of the gadget descriptions: the system's "Times New Roman" when it exists,
    // otherwise the embedded metric-compatible serif.
    juce::Font getDescriptionFont (float height) const;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;

    juce::Font regularFont;
    juce::Font italicFont;
    EditorResources::Picture comboBackgroundSmall;
    EditorResources::Picture comboBackgroundLarge;

private:
    juce::Typeface::Ptr serifTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
