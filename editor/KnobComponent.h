#pragma once

#include "EditorResources.h"
#include "PanelControl.h"

// A rotary knob: a picture with a white pointer, turned by vertical drags (100 pixels sweep
// the whole range), the wheel, or a double click to the centre. A right click marks it for
// MIDI learn. It announces every user action; the owner writes the parameter.
class KnobComponent : public PanelControl
{
public:
    KnobComponent();

    void setValue (float newValue)                { value = newValue; }
    float getValue() const noexcept               { return value; }
    void setLabel (const juce::String& newLabel);
    void setLabelFont (const juce::Font& font)    { labelFont = font; }

    // Pointer direction in radians, y pointing down: 150 degrees at 0, straight up at 0.5.
    static float pointerAngle (float knobValue) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    void setToCentreByDoubleClick();

    float value = 0.0f;
    float lastDragStep = 0.0f;
    juce::String label;
    juce::Font labelFont;
    EditorResources::Picture picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobComponent)
};
