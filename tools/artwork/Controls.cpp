// The window's controls: the knob, the bat toggle, the LED meter, the combo bar and the chain
// strip.

#include "Artwork.h"

#include <cmath>

using namespace juce;

namespace artwork
{
Image drawKnob()
{
    auto image = newPicture (47, 47);
    Graphics g (image);
    inPictureUnits (g);
    const Point<float> c (23.5f, 23.5f);

    Path outline;
    outline.addEllipse (Rectangle<float> (42.0f, 42.0f).withCentre (c));
    softShadow (g, outline, Colour (0xb0000000), 3, { 1, 2 });

    // Knurled skirt: fine vertical ridges catching the light from the upper left.
    g.setColour (Colour (0xff0b0b0c));
    g.fillEllipse (Rectangle<float> (42.0f, 42.0f).withCentre (c));
    const int ridges = 48;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = MathConstants<float>::twoPi * (float) i / (float) ridges;
        // lit peaks at 1 where a is about 3.93 radians, the ray (-0.71, -0.71), which points up
        // and left because y grows downwards; the ridge opposite, near 0.79 radians, gets 0 and
        // keeps the dark base colour.
        const float lit = 0.5f + 0.5f * std::cos (a + 2.35f);
        // The factor 0.75 stops even the brightest ridge short of the light grey.
        g.setColour (Colour (0xff1c1c1e).interpolatedWith (Colour (0xff77777b), lit * 0.75f));
        const Point<float> d (std::cos (a), std::sin (a));
        // Each ridge is a radial dash from radius 17.3 to 20.6, just outside the 17-radius cap
        // drawn next and inside the 21-radius skirt, so the cap never covers them.
        g.drawLine ({ c + d * 17.3f, c + d * 20.6f }, 1.1f);
    }

    // Satin cap, slightly domed, with a bright rim at the top left.
    ColourGradient cap (Colour (0xff45464b), c.x - 10.0f, c.y - 14.0f, Colour (0xff111113), c.x + 10.0f, c.y + 15.0f, false);
    g.setGradientFill (cap);
    g.fillEllipse (Rectangle<float> (34.0f, 34.0f).withCentre (c));
    // This ring's gradient is fully transparent 4 units past the centre, so only the upper-left
    // part of the rim shows bright.
    g.setGradientFill (ColourGradient (Colour (0x70ffffff), c.x - 12.0f, c.y - 12.0f, Colour (0x00ffffff), c.x + 4.0f, c.y + 4.0f, false));
    g.drawEllipse (Rectangle<float> (33.0f, 33.0f).withCentre (c), 1.0f);
    g.setColour (Colour (0x80000000));
    g.drawEllipse (Rectangle<float> (35.0f, 35.0f).withCentre (c), 0.8f);

    // A faint concentric turning in the middle, like a machined cap.
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (Colour (0x0fffffff));
        g.drawEllipse (Rectangle<float> (8.0f + 6.0f * (float) i, 8.0f + 6.0f * (float) i).withCentre (c), 0.7f);
    }
    return image;
}

Image drawSwitch (bool on)
{
    const int height = on ? 32 : 31;
    auto image = newPicture (12, height);
    Graphics g (image);
    inPictureUnits (g);
    const Point<float> c (6.0f, (float) height * 0.5f);

    Path nut;
    // Six corners, the first pointing straight up, so the nut is about 10.7 units wide and fits
    // the 12-unit picture.
    nut.addPolygon (c, 6, 6.2f, 0.0f);
    g.setGradientFill (ColourGradient (Colour (0xffe8e8e8), c.x - 5, c.y - 5, Colour (0xff4a4a4c), c.x + 5, c.y + 5, false));
    g.fillPath (nut);
    g.setColour (Colour (0xa0000000));
    g.strokePath (nut, PathStrokeType (0.6f));
    g.setColour (Colour (0xff141414));
    g.fillEllipse (Rectangle<float> (6.0f, 6.0f).withCentre (c));

    const float dir = on ? 1.0f : -1.0f;
    // The tip always sits 3 units from the end it points at: on, the centre is 16 and the tip 16 +
    // 13 = 29; off, the centre is 15.5 and the tip 15.5 - 12.5 = 3, so the 5.4-tall ball spans
    // 26.3 to 31.7 or 0.3 to 5.7.
    const float tipY = c.y + dir * ((float) height * 0.5f - 3.0f);
    Path lever;
    // A trapezoid 3.6 wide at the pivot, widening to 5.2 at the tip.
    lever.startNewSubPath (c.x - 1.8f, c.y);
    lever.lineTo (c.x - 2.6f, tipY);
    lever.lineTo (c.x + 2.6f, tipY);
    lever.lineTo (c.x + 1.8f, c.y);
    lever.closeSubPath();
    // The shadow also drops 1 unit down only when the lever leans down.
    DropShadow (Colour (0x90000000), 2, { 1, on ? 1 : 0 }).drawForPath (g, lever);
    g.setGradientFill (ColourGradient (Colour (0xff777779), c.x - 2.6f, 0, Colour (0xffffffff), c.x + 0.6f, 0, false));
    g.fillPath (lever);
    const auto tip = Rectangle<float> (6.6f, 5.4f).withCentre ({ c.x, tipY });
    g.setGradientFill (ColourGradient (Colours::white, tip.getX() + 1.5f, tip.getY() + 1.0f, Colour (0xff6a6a6c), tip.getRight(), tip.getBottom(), true));
    g.fillEllipse (tip);
    g.setColour (Colour (0x80000000));
    g.drawEllipse (tip, 0.5f);
    return image;
}

Image drawMeter (int litSegments)
{
    auto image = newPicture (11, 51);
    Graphics g (image);
    inPictureUnits (g);
    g.setGradientFill (ColourGradient (Colour (0xff0c0c0d), 0, 0, Colour (0xff1e1f22), 11, 0, false));
    g.fillRoundedRectangle (0.0f, 0.0f, 11.0f, 51.0f, 2.0f);
    g.setColour (Colour (0xff3c3e42));
    g.drawRoundedRectangle (0.5f, 0.5f, 10.0f, 50.0f, 2.0f, 1.0f);

    for (int i = 0; i < 10; ++i)
    {
        // Segments 0 to 5 are green, 6 and 7 amber, 8 and 9 red.
        const Colour colour = i < 6 ? Palette::ledGreen : (i < 8 ? Palette::ledAmber : Palette::ledRed);
        // Segment 0 spans y 45 to 48.6 at the bottom and each higher one sits 4.8 above, so
        // segment 9 spans 1.8 to 5.4, with 1.2 between segments.
        const Rectangle<float> segment (2.0f, 45.0f - (float) i * 4.8f, 7.0f, 3.6f);
        // A count of 0 or less leaves every segment dark, and 10 or more lights them all.
        if (i < litSegments)
        {
            // A faint halo, 1 unit wider and 0.8 taller on each side, goes down first so a glow
            // shows around the lit segment.
            g.setColour (colour.withAlpha (0.35f));
            g.fillRoundedRectangle (segment.expanded (1.0f, 0.8f), 1.5f);
            g.setGradientFill (ColourGradient (colour.brighter (0.6f), segment.getCentreX(), segment.getY(), colour, segment.getCentreX(), segment.getBottom(), false));
            g.fillRoundedRectangle (segment, 1.0f);
        }
        else
        {
            // Unlit segments keep a dim trace of their own colour, so the three zones stay
            // visible.
            g.setColour (colour.darker (2.2f).withSaturation (0.5f));
            g.fillRoundedRectangle (segment, 1.0f);
        }
    }
    return image;
}

Image drawComboBar (int width)
{
    auto image = newPicture (width, 19);
    Graphics g (image);
    inPictureUnits (g);
    const Rectangle<float> outer (0.0f, 0.0f, (float) width, 19.0f);
    g.setGradientFill (ColourGradient (Colour (0xff5a5c61), 0, 0, Colour (0xff8a8c90), 0, 19, false));
    g.fillRoundedRectangle (outer, 5.0f);
    const auto inner = outer.reduced (1.0f);
    g.setGradientFill (ColourGradient (Colour (0xff0a0a0b), 0, inner.getY(), Colour (0xff26282c), 0, inner.getBottom(), false));
    g.fillRoundedRectangle (inner, 4.0f);
    // Inner shadow along the top edge gives the inset.
    g.setGradientFill (ColourGradient (Colour (0x90000000), 0, inner.getY(), Colour (0x00000000), 0, inner.getY() + 5.0f, false));
    g.fillRoundedRectangle (inner, 4.0f);
    // The well's edge is 16 units from the right end: at width 150, a black line at x 134 and a
    // faint light one at 135, both from y 3 to 16.
    const float wellX = (float) width - 16.0f;
    g.setColour (Colour (0xff000000));
    g.drawVerticalLine ((int) wellX, 3.0f, 16.0f);
    g.setColour (Colour (0x30ffffff));
    g.drawVerticalLine ((int) wellX + 1, 3.0f, 16.0f);
    return image;
}

Image drawChainStrip()
{
    // Four frames of 35 units stacked into 140; frame n lights slot n.
    auto image = newPicture (97, 140);
    Graphics g (image);
    inPictureUnits (g);
    for (int frame = 0; frame < 4; ++frame)
    {
        const float top = 35.0f * (float) frame;
        const Rectangle<float> plate (0.0f, top, 97.0f, 35.0f);
        g.setGradientFill (ColourGradient (Colour (0xff101113), 0, top, Colour (0xff24262a), 0, top + 35.0f, false));
        g.fillRoundedRectangle (plate, 5.0f);
        g.setColour (Colour (0xff3a3c41));
        g.drawRoundedRectangle (plate.reduced (0.5f), 5.0f, 1.0f);

        // The signal path joining the four slots.
        g.setColour (Colour (0xff55585e));
        // The line at top + 16.5 runs through the middle of every slot, which spans top + 7.5 to
        // top + 25.5 after the 1.5 reduction.
        g.drawLine (4.0f, top + 16.5f, 93.0f, top + 16.5f, 1.2f);

        for (int i = 0; i < 4; ++i)
        {
            // Slot i starts at 6 + 21i and is 18 square after the reduction, so the four slots
            // cover 7.5 to 88.5 of the 97 units.
            const auto square = Rectangle<float> (6.0f + (float) i * 21.0f, top + 6.0f, 21.0f, 21.0f).reduced (1.5f);
            if (i == frame)
            {
                // Three rings of 12 percent amber at 3.6, 2.4 and 1.2 units out overlap, so the
                // glow thickens towards the slot.
                for (int k = 3; k > 0; --k)
                {
                    g.setColour (Palette::accent.withAlpha (0.12f));
                    g.fillRoundedRectangle (square.expanded ((float) k * 1.2f), 4.0f);
                }
                g.setGradientFill (ColourGradient (Palette::accent.brighter (0.3f), 0, square.getY(), Palette::accent.darker (0.45f), 0, square.getBottom(), false));
                g.fillRoundedRectangle (square, 3.0f);
                g.setColour (Colour (0xfffff0d0));
                g.drawRoundedRectangle (square, 3.0f, 1.0f);
            }
            else
            {
                g.setGradientFill (ColourGradient (Colour (0xff4a4d53), 0, square.getY(), Colour (0xff2b2d31), 0, square.getBottom(), false));
                g.fillRoundedRectangle (square, 3.0f);
                g.setColour (Colour (0xff0a0a0b));
                g.drawRoundedRectangle (square, 3.0f, 1.0f);
                g.setColour (Colour (0x30ffffff));
                g.drawLine (square.getX() + 3.0f, square.getY() + 1.5f, square.getRight() - 3.0f, square.getY() + 1.5f, 0.8f);
            }
        }
    }
    return image;
}
} // namespace artwork
