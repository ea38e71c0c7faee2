#pragma once

#include "AccessibleControl.h"
#include "EditorResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One of the preset chooser's two arrows: a small triangle, dim until the mouse is over it,
// pressed by Space as well as Return like every other control of the window. Drawn into a
// picture at the window's size and at twice that, so that a zoomed window shows a sharp
// triangle.
class ArrowButton final : public juce::ImageButton
{
public:
    explicit ArrowButton (bool pointsRight)
        : dense (draw (pointsRight, 2))
    {
        const auto normal = draw (pointsRight, 1);
        setImages (false, false, true, normal, normalOpacity, {}, normal, overOpacity, {}, normal, downOpacity, {});
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (! AccessibleControl::isActivation (key))
            return false;
        triggerClick();
        return true;
    }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        if (! EditorResources::drawsDense (g))
        {
            juce::ImageButton::paintButton (g, highlighted, down);
            return;
        }
        const bool enabled = isEnabled();
        g.setOpacity (enabled && down ? downOpacity : enabled && highlighted ? overOpacity : normalOpacity);
        g.drawImage (dense, getLocalBounds().toFloat());
    }

private:
    static constexpr float normalOpacity = 0.5f, overOpacity = 1.0f, downOpacity = 0.6f;

    static juce::Image draw (bool pointsRight, int scale)
    {
        juce::Image image (juce::Image::ARGB, 10 * scale, 12 * scale, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        juce::Path p;
        p.addTriangle (0.0f, 6.0f, 10.0f, 0.0f, 10.0f, 12.0f);
        if (pointsRight)
            p.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, 5.0f, 6.0f));
        g.setColour (juce::Colour (0xffd3d3d3));
        g.fillPath (p);
        return image;
    }

    juce::Image dense;
};
