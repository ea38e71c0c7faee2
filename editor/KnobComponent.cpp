#include "KnobComponent.h"

#include "EditorResources.h"

namespace
{
bool isDoubleLeftClick (const juce::MouseEvent& e)  { return e.getNumberOfClicks() > 1 && e.mods.isLeftButtonDown(); }
} // namespace

KnobComponent::KnobComponent()
    : picture (EditorResources::loadPicture (EditorResources::knob))
{
}

void KnobComponent::setLabel (const juce::String& newLabel)
{
    label = newLabel;
    repaint();
}

float KnobComponent::pointerAngle (float knobValue) noexcept
{
    return knobValue * 4.0f * juce::MathConstants<float>::pi / 3.0f + 5.0f * juce::MathConstants<float>::pi / 6.0f;
}

void KnobComponent::setToCentreByDoubleClick()
{
    if (isLearnPending())
        return;

    value = 0.5f;
    repaint();
    sendSynchronousChangeMessage();
}

void KnobComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! learnOnRightClick (e) && isDoubleLeftClick (e))
        setToCentreByDoubleClick();
}

void KnobComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || isLearnPending())
        return;

    // Whole pixels only, so a hand that trembles by a fraction of a pixel moves nothing.
    const float dy = e.position.y - e.mouseDownPosition.y;
    const auto step = (float) (juce::roundToInt (dy) / 100.0);

    // The step is remembered even at a limit, so turning back acts from the first pixel.
    value = value - (step - lastDragStep);
    lastDragStep = step;
    value = juce::jlimit (0.0f, 1.0f, value);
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
    lastDragStep = 0.0f;
}

void KnobComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (isLearnPending())
        return;

    value = juce::jlimit (0.0f, 1.0f, value + wheel.deltaY * 0.05f);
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
    const auto r = (float) juce::jmin (picture.getWidth(), picture.getHeight());
    const juce::Point<float> centre ((float) (picture.getWidth() / 2), (float) (picture.getHeight() / 2));
    const juce::Point<float> direction (std::cos (angle), std::sin (angle));
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.drawLine (juce::Line<float> (centre + direction * (0.25f * r), centre + direction * (0.35f * r)), 2.0f);
}
