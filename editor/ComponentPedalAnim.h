#pragma once

#include "EditorResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The large pedal display: picture, name, description and the name of the algorithm under
// the mouse. When the algorithm changes, one display slides out while another slides in.
// Screen readers meet it as a picture titled by the pedal's name, with its description.
class ComponentPedalAnim final : public juce::Component,
                                 private juce::Timer
{
public:
    explicit ComponentPedalAnim (juce::Font font);

    void setPedalPicture (const EditorResources::Picture* picture)        { pedalPicture = picture; }
    void setGadgetName (const juce::String& name)            { gadgetName = name; setTitle (name); }
    void setGadgetDescription (const juce::String& text)     { gadgetDescription = text; setDescription (text); }
    void setHoverHint (const juce::String& hint)             { hoverHint = hint; }
    const EditorResources::Picture* getPedalPicture() const               { return pedalPicture; }
    const juce::String& getGadgetName() const                { return gadgetName; }
    const juce::String& getHoverHint() const                 { return hoverHint; }

    void slideInFromLeft()   { startSlide (-getWidth(), +1); }
    void slideInFromRight()  { startSlide (+getWidth(), -1); }
    void slideOutToRight()   { startSlide (0, +1); }
    void slideOutToLeft()    { startSlide (0, -1); }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // The serif of the descriptions, from the plug-in's look where it is installed.
    juce::Font descriptionFont() const;

    bool isAnimating = false;
    int stepCount = 0;
    int numSteps = 10;
    int stepIntervalMs = 40;
    int startX = 0;
    int direction = 1;

private:
    void startSlide (int fromX, int dir);
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::image);
    }

    const EditorResources::Picture* pedalPicture = nullptr;
    juce::String gadgetName, gadgetDescription, hoverHint;
    juce::Font nameFont;
};
