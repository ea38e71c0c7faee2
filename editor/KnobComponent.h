#pragma once

#include "EditorResources.h"
#include "PanelControl.h"

// A rotary knob: a picture with a white pointer, turned by vertical drags (100 pixels sweep
// the whole range), the wheel, or a double click to the centre; from the keyboard by the
// arrows (one pixel's worth), Page Up and Page Down (ten) and Home and End (the limits). A
// right click marks it for MIDI learn. It announces every user action; the owner writes the
// parameter. Screen readers meet it as a slider named by its label.
class KnobComponent : public PanelControl
{
public:
    KnobComponent();

    void setValue (float newValue);
    float getValue() const noexcept               { return value; }
    void setLabel (const juce::String& newLabel);
    void setLabelFont (const juce::Font& font)    { labelFont = font; }

    // The value as a screen reader says it; the owner knows the parameter's own text.
    std::function<juce::String (float)> valueText;
    juce::String getValueText() const;

    // A setting the user made with the keyboard or a screen reader: shown and announced at
    // once, unless the knob waits for a MIDI controller.
    void setValueByUser (float newValue);

    static constexpr float fineStep = 0.01f;     // an arrow key: one pixel of a drag
    static constexpr float coarseStep = 0.1f;    // Page Up and Page Down

    // Pointer direction in radians, y pointing down: 150 degrees at 0, straight up at 0.5.
    static float pointerAngle (float knobValue) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;

private:
    void setToCentreByDoubleClick();
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    float value = 0.0f;
    float lastDragStep = 0.0f;
    juce::String label;
    juce::Font labelFont;
    EditorResources::Picture picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobComponent)
};
