/*
 * Slides the pedal display sideways with a timer-driven cubic ease-out and paints its picture,
 * name, hover hint and description at fixed offsets. Each slide begins in startSlide, which stops
 * any slide under way, resets the step counter and arms the timer. Each tick moves the view one
 * step. The tick after the last step stops the timer and hides the view unless it ended at x = 0,
 * so a view sliding out disappears while one sliding in stays.
 */
#include "ComponentPedalAnim.h"

#include "CustomLookAndFeel.h"

#include <cmath>

ComponentPedalAnim::ComponentPedalAnim (juce::Font font) : nameFont (std::move (font)) {}

juce::Font ComponentPedalAnim::descriptionFont() const
{
    if (auto* laf = dynamic_cast<const CustomLookAndFeel*> (&getLookAndFeel()))
        return laf->getDescriptionFont (18.0f);
    return juce::Font ("Times New Roman", 18.0f, juce::Font::plain);
}

void ComponentPedalAnim::startSlide (int fromX, int dir)
{
    isAnimating = false;
    stopTimer();
    stepCount = 0;
    startX = fromX;
    direction = dir;
    startTimer (stepIntervalMs);
    isAnimating = true;
}

void ComponentPedalAnim::timerCallback()
{
    if (stepCount < numSteps)
    {
        startTimer (stepIntervalMs);
        ++stepCount;
        // Cubic ease-out: fast at first, settling gently.
        const double f = std::pow ((double) (numSteps - stepCount) / (double) numSteps, 3.0);
        const int moved = (int) std::floor ((1.0 - f) * getWidth());
        setTopLeftPosition (moved * direction + startX, getY());
        if (! isVisible())
            setVisible (true);
        return;
    }

    isAnimating = false;
    stopTimer();
    stepCount = 0;
    // A view that ends anywhere but x = 0 has slid out and is hidden; a view sliding in ends at 0
    // and stays shown.
    if (getX() != 0)
        setVisible (false);
}

void ComponentPedalAnim::paint (juce::Graphics& g)
{
    if (pedalPicture != nullptr && pedalPicture->isValid())
        pedalPicture->draw (g, -17, 3);

    g.setFont (nameFont);
    g.setColour (juce::Colour (0xff000000));
    g.drawSingleLineText (gadgetName.toUpperCase(), 350, 50);
    g.drawLine (350.0f, 65.5f, (float) getWidth() - 30.0f, 65.5f);

    if (hoverHint.isNotEmpty() && hoverHint != gadgetName)
    {
        g.setColour (juce::Colour (0xff808080));
        g.setFont (nameFont.italicised());
        g.drawSingleLineText (hoverHint.toUpperCase(), getWidth() - 30, 50, juce::Justification::right);
    }

    g.setColour (juce::Colour (0xff000000));
    g.setFont (descriptionFont());
    g.drawMultiLineText (gadgetDescription, 350, 85, getWidth() - 380);
}
