// The window's background: the panel with its title band, sockets and control band, and the
// game's backdrop.

#include "Artwork.h"

#include <cmath>

using namespace juce;

namespace artwork
{
namespace
{
// Draws a vertical engraved groove from y0 to y1: a dark one-pixel line at x, then a faint light
// line one pixel to its right, so the light seems to catch the groove's right wall.
void drawEngravedRule (Graphics& g, float x, float y0, float y1)
{
    g.setColour (Colour (0xff0a0a0b));
    g.drawLine (x, y0, x, y1, 1.0f);
    g.setColour (Colour (0x28ffffff));
    g.drawLine (x + 1.0f, y0, x + 1.0f, y1, 1.0f);
}

void drawLogo (Graphics& g, Rectangle<float> r)
{
    // A fretboard seen end-on: four frets, six strings, one dot inlay.
    g.setGradientFill (ColourGradient (Palette::accent.brighter (0.2f), 0, r.getY(), Palette::accent.darker (0.4f), 0, r.getBottom(), false));
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (Colour (0xff1d1f22));
    // The frets sit at a quarter, a half and three quarters of the height. For the title logo (y
    // 8, height 28) that gives y = 15, 22 and 29, each inset 3 px from the sides.
    for (int i = 1; i <= 3; ++i)
    {
        const float y = r.getY() + r.getHeight() * (float) i / 4.0f;
        g.drawLine (r.getX() + 3.0f, y, r.getRight() - 3.0f, y, 1.4f);
    }
    g.setColour (Colour (0xd0ffffff));
    for (int s = 0; s < 6; ++s)
    {
        // The six strings are spread evenly between 5 px insets. With width 22 they are 12 / 5 =
        // 2.4 apart, so x runs from 21 to 33. Line weight falls from 1.2 at s = 0 to 0.6 at s = 5,
        // so the thickest string is on the left.
        const float x = r.getX() + 5.0f + (float) s * (r.getWidth() - 10.0f) / 5.0f;
        g.drawLine (x, r.getY() + 3.0f, x, r.getBottom() - 3.0f, 0.6f + 0.12f * (float) (5 - s));
    }
    g.setColour (Colour (0xff1d1f22));
    // 0.625 of the height lies halfway between the second and third frets, so the 5 px inlay dot
    // sits centred in that fret space (y = 25.5 for the title logo).
    g.fillEllipse (Rectangle<float> (5.0f, 5.0f).withCentre ({ r.getCentreX(), r.getY() + r.getHeight() * 0.625f }));
}
} // namespace

Image drawPanel()
{
    // Rows 0 to 44 are the title band, 44 to 360 the middle and 360 to 430 the control band. The
    // coordinates below are written against these bounds.
    const int width = 732, height = 430;
    auto image = newPicture (width, height);
    Graphics g (image);
    inPictureUnits (g);

    // Light grey middle, a soft vertical falloff.
    g.setGradientFill (ColourGradient (Palette::middleTop, 0, 44, Palette::middleBottom, 0, 360, false));
    // The middle is filled first and the title band is painted afterwards, so row 44, which both
    // touch, ends up under the title band and its dark bottom line.
    g.fillRect (0, 44, width, 316);
    addGrain (image, { 0, 44, width, 316 }, 0.018f, 11u, false);

    // Title band with the wordmark.
    g.setGradientFill (ColourGradient (Palette::titleTop, 0, 0, Palette::titleBottom, 0, 44, false));
    g.fillRect (0, 0, width, 45);
    addGrain (image, { 0, 0, width, 45 }, 0.05f, 12u, true);
    g.setColour (Colour (0x18ffffff));
    g.drawHorizontalLine (0, 0.0f, (float) width);
    // A shadow fading from translucent black to clear over rows 45 to 53 falls onto the top of the
    // middle, so the title band seems to overhang it.
    g.setGradientFill (ColourGradient (Colour (0x60000000), 0, 45, Colour (0x00000000), 0, 53, false));
    g.fillRect (0, 45, width, 8);
    g.setColour (Colour (0xff0d0e10));
    g.drawHorizontalLine (44, 0.0f, (float) width);

    drawLogo (g, { 16.0f, 8.0f, 22.0f, 28.0f });
    const String word ("FRETWERK");
    g.setFont (boldFont (27.0f, 0.16f));
    g.setColour (Colour (0x80000000));
    // The wordmark is drawn twice: first a translucent dark copy one pixel down and to the right,
    // then the gradient copy at (47, 32), which leaves a drop shadow. The gradient runs from white
    // at y 12 down to the baseline at 33.
    g.drawSingleLineText (word, 48, 33);
    g.setGradientFill (ColourGradient (Colours::white, 0, 12, Palette::wordmark.darker (0.15f), 0, 33, false));
    g.drawSingleLineText (word, 47, 32);
    g.setColour (Palette::accent);
    g.fillRect (48.0f, 36.0f, 26.0f, 2.0f);

    g.setColour (Colour (0xffa9acb2));
    g.setFont (regularFont (10.0f, 0.3f));
    // The right-justified labels share a right edge at x = 718 (590 + 128 and 580 + 138).
    g.drawText ("VELMORA", Rectangle<float> (590.0f, 9.0f, 128.0f, 12.0f), Justification::centredRight, false);
    g.setColour (Colour (0xff7d8087));
    g.setFont (regularFont (11.0f, 0.05f));
    g.drawText ("guitar multi-effect", Rectangle<float> (580.0f, 23.0f, 138.0f, 14.0f), Justification::centredRight, false);
    g.setColour (Colour (0xff7d8087));
    g.setFont (regularFont (9.0f, 0.3f));
    g.drawText ("CHAIN", Rectangle<float> (420.0f, 17.0f, 50.0f, 12.0f), Justification::centredRight, false);

    // Recessed plate for the preset chooser and its arrows.
    const Rectangle<float> presetPlate (4.0f, 45.5f, 342.0f, 27.0f);
    g.setGradientFill (ColourGradient (Colour (0xff1d1f22), 0, presetPlate.getY(), Colour (0xff2b2d31), 0, presetPlate.getBottom(), false));
    g.fillRoundedRectangle (presetPlate, 5.0f);
    g.setColour (Colour (0x70ffffff));
    // A light line half a pixel below the plate's bottom, inset 5 px at each end, forms the lower
    // lip that makes the plate look sunk into the panel.
    g.drawLine (presetPlate.getX() + 5.0f, presetPlate.getBottom() + 0.5f, presetPlate.getRight() - 5.0f, presetPlate.getBottom() + 0.5f, 1.0f);

    // Sockets for the fourteen algorithm buttons (30 x 30 each, 50 apart, from x = 26).
    for (int i = 0; i < 14; ++i)
    {
        // The centres run x = 41, 91, ... 691, so a 30 px button's left edge starts at 26. Each
        // socket stacks three layers: a 28 px rim shaded dark at the top and light at the bottom,
        // a 25 px flat face, and a shadow over that face fading out 4 px below the centre.
        const Point<float> c (41.0f + 50.0f * (float) i, 337.0f);
        g.setGradientFill (ColourGradient (Colour (0x50000000), c.x, c.y - 14.0f, Colour (0x60ffffff), c.x, c.y + 14.0f, false));
        g.fillEllipse (Rectangle<float> (28.0f, 28.0f).withCentre (c));
        g.setColour (Colour (0xffb5b5b0));
        g.fillEllipse (Rectangle<float> (25.0f, 25.0f).withCentre (c));
        g.setGradientFill (ColourGradient (Colour (0x40000000), c.x, c.y - 12.0f, Colour (0x00000000), c.x, c.y + 4.0f, false));
        g.fillEllipse (Rectangle<float> (25.0f, 25.0f).withCentre (c));
    }

    // Control band at the bottom.
    g.setGradientFill (ColourGradient (Palette::bandTop, 0, 360, Palette::bandBottom, 0, (float) height, false));
    g.fillRect (0, 360, width, 70);
    addGrain (image, { 0, 360, width, 70 }, 0.05f, 13u, true);
    g.setColour (Colour (0xff0d0e10));
    g.drawHorizontalLine (360, 0.0f, (float) width);
    g.setColour (Colour (0x26ffffff));
    g.drawHorizontalLine (361, 0.0f, (float) width);
    // A shadow over rows 352 to 360, clear at the top and darkening downward, lands on the middle
    // just above the band's dark top line.
    g.setGradientFill (ColourGradient (Colour (0x00000000), 0, 352, Colour (0x40000000), 0, 360, false));
    g.fillRect (0, 352, width, 8);

    // The rule between the gain section and the gadget's own controls.
    drawEngravedRule (g, 295.0f, 368.0f, 422.0f);

    // Scales around the input and output knobs: eleven ticks from 150 to 390 degrees.
    for (float knobX : { 95.0f, 155.0f })
    {
        // Each knob's centre is 23.5 px right of knobX at y 394.5, and every tick starts 23.5 px
        // from it.
        const Point<float> c (knobX + 23.5f, 371.0f + 23.5f);
        for (int t = 0; t <= 10; ++t)
        {
            // At t = 0 the angle is 5π/6 (150 degrees), and t = 10 adds 4π/3 to reach 390 degrees,
            // so the ticks are 24 degrees apart. Because y points down, t = 5 at 270 degrees is
            // straight up.
            const float a = MathConstants<float>::pi * (5.0f / 6.0f + (4.0f / 3.0f) * (float) t / 10.0f);
            const Point<float> d (std::cos (a), std::sin (a));
            g.setColour (t == 0 || t == 10 || t == 5 ? Colour (0xffb8bbc1) : Colour (0xff6c6f75));
            // Ticks 0, 5 and 10 are lighter and reach 27.5 instead of 26, marking both ends and
            // the middle of the travel.
            g.drawLine ({ c + d * 23.5f, c + d * (t % 5 == 0 ? 27.5f : 26.0f) }, 1.0f);
        }
    }

    // Wells under the two meters.
    for (float meterX : { 20.0f, 270.0f })
    {
        g.setColour (Colour (0xff0a0a0b));
        // Each well spans rows 367 to 422, the same rows as the engraved rule, and starts 2 px
        // left of meterX. The outline is drawn half a pixel outside the fill.
        g.fillRoundedRectangle (meterX - 2.0f, 367.0f, 15.0f, 55.0f, 3.0f);
        g.setColour (Colour (0x24ffffff));
        g.drawRoundedRectangle (meterX - 2.5f, 366.5f, 16.0f, 56.0f, 3.0f, 1.0f);
    }

    return image;
}

Image drawGamePicture()
{
    const int width = 732, height = 277;
    auto image = newPicture (width, height);
    Graphics g (image);
    inPictureUnits (g);
    g.setGradientFill (ColourGradient (Colour (0xff23262c), 0, 0, Colour (0xff121316), 0, (float) height, false));
    g.fillAll();

    // Warm light pooling where the board sits.
    g.setGradientFill (ColourGradient (Palette::accent.withAlpha (0.16f), 365.0f, 150.0f, Palette::accent.withAlpha (0.0f), 365.0f + 260.0f, 150.0f, true));
    // The radial gradient is centred at (365, 150) and fades to clear 260 px out, so the warm tint
    // gathers in the middle and the corners keep the base gradient.
    g.fillRect (0, 0, width, height);

    // Fret wire inlays running across, very faint, like a fretboard under glass.
    for (int i = 0; i < 9; ++i)
    {
        // The gaps shrink like frets: x = 40 + i·85·0.94^i, giving 40, about 120, about 190 and,
        // for i = 8, about 454.
        const float x = 40.0f + (float) i * 85.0f * std::pow (0.94f, (float) i);
        g.setColour (Colour (0x0cffffff));
        g.drawLine (x, 0.0f, x, (float) height, 2.0f);
    }
    // The six strings lie at y = 30 to 245, 43 px apart, thickening from 0.6 to 1.85 toward the
    // bottom.
    for (int s = 0; s < 6; ++s)
    {
        const float y = 30.0f + (float) s * 43.0f;
        g.setColour (Colour (0x08ffffff));
        g.drawLine (0.0f, y, (float) width, y, 0.6f + 0.25f * (float) s);
    }
    addGrain (image, { 0, 0, width, height }, 0.04f, 21u, false);

    // These edge lines are drawn after the grain, so they cover it: a dark top row with a faint
    // light row under it, and a dark bottom row.
    g.setColour (Colour (0xff0a0a0b));
    g.drawHorizontalLine (0, 0.0f, (float) width);
    g.setColour (Colour (0x20ffffff));
    g.drawHorizontalLine (1, 0.0f, (float) width);
    g.setColour (Colour (0xff0a0a0b));
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);
    return image;
}
} // namespace artwork
