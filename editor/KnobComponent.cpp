/*
 * A rotary knob holding a value from 0 to 1. Mouse, wheel, keyboard and screen-reader input all
 * end in setValue, which announces only a real change. Each of these paths then repaints and sends
 * a change message. Keys, screen readers and double clicks send it synchronously; drags and the
 * wheel queue it. While the learn mark is on, every one of these user paths is ignored and the
 * picture is drawn tinted red.
 */
#include "KnobComponent.h"

#include "EditorResources.h"

namespace
{
// The button test uses the event's modifiers, so this holds on both the press and the release of
// the second click.
bool isDoubleLeftClick (const juce::MouseEvent& e)  { return e.getNumberOfClicks() > 1 && e.mods.isLeftButtonDown(); }

// The knob as a slider over its own range, 0 to 1, moved in the arrow keys' steps and read
// out in the owner's words.
class KnobValue final : public juce::AccessibilityValueInterface
{
public:
    explicit KnobValue (KnobComponent& k) : knob (k) {}

    bool isReadOnly() const override                              { return false; }
    double getCurrentValue() const override                       { return knob.getValue(); }
    juce::String getCurrentValueAsString() const override         { return knob.getValueText(); }
    // setValueByUser clamps, so a screen reader asking for a value outside 0 to 1 gets the nearest
    // limit.
    void setValue (double newValue) override                      { knob.setValueByUser ((float) newValue); }
    void setValueAsString (const juce::String& newValue) override { setValue (newValue.getDoubleValue()); }
    // The step equals fineStep, so an assistive increment matches one arrow key.
    AccessibleValueRange getRange() const override                { return { { 0.0, 1.0 }, KnobComponent::fineStep }; }

private:
    KnobComponent& knob;
};
} // namespace

KnobComponent::KnobComponent()
    : picture (EditorResources::loadPicture (EditorResources::knob))
{
}

void KnobComponent::setValue (float newValue)
{
    // An unchanged value is not announced again.
    if (value == newValue)
        return;
    value = newValue;
    AccessibleControl::announceValue (*this);
}

void KnobComponent::setLabel (const juce::String& newLabel)
{
    label = newLabel;
    setTitle (newLabel.toLowerCase());   // as the panel writes it
    repaint();
}

juce::String KnobComponent::getValueText() const
{
    // Without the owner's text, the value is written with two decimals, so 0.5 reads "0.50".
    return valueText != nullptr ? valueText (value) : juce::String (value, 2);
}

void KnobComponent::setValueByUser (float newValue)
{
    // The value is clamped before the comparison. From 0.995, an up arrow gives 1.005, which
    // becomes 1.0. A second press then finds the value unchanged and does nothing.
    newValue = juce::jlimit (0.0f, 1.0f, newValue);
    if (isLearnPending() || newValue == value)
        return;

    setValue (newValue);
    repaint();
    // Listeners hear of the change before this call returns.
    sendSynchronousChangeMessage();
}

bool KnobComponent::keyPressed (const juce::KeyPress& key)
{
    // Keys with any modifier are refused so that they pass on to the parent and the host.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;   // the host's shortcuts

    const auto is = [&key] (int code) { return key.isKeyCode (code); };
    if (is (juce::KeyPress::upKey) || is (juce::KeyPress::rightKey))          setValueByUser (value + fineStep);
    else if (is (juce::KeyPress::downKey) || is (juce::KeyPress::leftKey))    setValueByUser (value - fineStep);
    else if (is (juce::KeyPress::pageUpKey))                                  setValueByUser (value + coarseStep);
    else if (is (juce::KeyPress::pageDownKey))                                setValueByUser (value - coarseStep);
    else if (is (juce::KeyPress::homeKey))                                    setValueByUser (0.0f);
    else if (is (juce::KeyPress::endKey))                                     setValueByUser (1.0f);
    else
        return false;
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> KnobComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<KnobValue> (*this) });
}

float KnobComponent::pointerAngle (float knobValue) noexcept
{
    // The angle is value × 240° + 150°. 0 points lower left at 150°, 0.5 points straight up at
    // 270°, and 1 points lower right at 390°, which is 30°.
    return knobValue * 4.0f * juce::MathConstants<float>::pi / 3.0f + 5.0f * juce::MathConstants<float>::pi / 6.0f;
}

void KnobComponent::setToCentreByDoubleClick()
{
    if (isLearnPending())
        return;

    setValue (0.5f);
    repaint();
    sendSynchronousChangeMessage();
}

void KnobComponent::mouseDown (const juce::MouseEvent& e)
{
    // A single right click starts learn and never centres; otherwise a double left click centres.
    if (! learnOnRightClick (e) && isDoubleLeftClick (e))
        setToCentreByDoubleClick();
}

void KnobComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || isLearnPending())
        return;

    // Whole pixels only, so a hand that trembles by a fraction of a pixel moves nothing.
    const float dy = e.position.y - e.mouseDownPosition.y;
    // Dragging 30 pixels down gives a step of 0.30, and 100 pixels sweep the whole range.
    const auto step = (float) (juce::roundToInt (dy) / 100.0);

    // The step is remembered even at a limit, so turning back acts from the first pixel.
    setValue (juce::jlimit (0.0f, 1.0f, value - (step - lastDragStep)));
    lastDragStep = step;
    repaint();
    sendChangeMessage();
}

void KnobComponent::mouseUp (const juce::MouseEvent& e)
{
    if (isDoubleLeftClick (e))
    {
        if (isLearnPending())
            return;
        setToCentreByDoubleClick();
    }
    // Resetting the step lets the next drag start from zero instead of subtracting this drag's
    // total.
    lastDragStep = 0.0f;
}

void KnobComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (isLearnPending())
        return;

    // The wheel moves 0.05 per unit of deltaY and is clamped to the range.
    setValue (juce::jlimit (0.0f, 1.0f, value + wheel.deltaY * 0.05f));
    repaint();
    sendChangeMessage();
}

void KnobComponent::paint (juce::Graphics& g)
{
    if (isLearnPending())
        drawPictureTintedRed (g, picture);
    else
        picture.draw (g, 0, 0);

    if (label.isNotEmpty())
    {
        g.setColour (juce::Colour (0xFFFFFFFF));
        g.setFont (labelFont);
        g.drawFittedText (label.toLowerCase(), 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1);
    }

    const float angle = pointerAngle (value);
    // The tick runs from 25% to 35% of the picture's smaller side, measured out from the centre of
    // the picture rather than of the component.
    const auto r = (float) juce::jmin (picture.getWidth(), picture.getHeight());
    const juce::Point<float> centre ((float) (picture.getWidth() / 2), (float) (picture.getHeight() / 2));
    const juce::Point<float> direction (std::cos (angle), std::sin (angle));
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.drawLine (juce::Line<float> (centre + direction * (0.25f * r), centre + direction * (0.35f * r)), 2.0f);
}
