// fretwerk-artwork: draws every picture of the plug-in window with vector graphics and
// writes them as PNG files. Deterministic: the same sources give the same pixels.
//
//   fretwerk-artwork OUTPUT_DIR [BOLD_FONT.ttf]
//
// The optional bold font sets the wordmark and the pedal lettering; without it the regular
// interface font next to the pictures (../fonts/OpenSans-Regular.ttf) is used.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <iostream>

using namespace juce;

namespace
{
//==========================================================================================
// Palette. Change a colour here and run tools/artwork/generate to redraw.
namespace Palette
{
const Colour titleTop       { 0xff2c2f34 };
const Colour titleBottom    { 0xff1b1d20 };
const Colour middleTop      { 0xffdcdcd8 };
const Colour middleBottom   { 0xffc9c9c4 };
const Colour bandTop        { 0xff26282c };
const Colour bandBottom     { 0xff18191c };
const Colour wordmark       { 0xfff1ede4 };
const Colour accent         { 0xffff9a1f };   // the amber of lit things: logo, strip, LEDs
const Colour ledGreen       { 0xff46e05a };
const Colour ledAmber       { 0xffffc21f };
const Colour ledRed         { 0xffff3b2b };
const Colour hotTop         { 0xffff6a1a };
const Colour hotBottom      { 0xffa8140c };
const Colour flameOuter     { 0xffffa21c };
const Colour flameInner     { 0xffffe35a };
} // namespace Palette

// One stomp box per picture index: enclosure colour, lettering colour, the word printed on
// it, how many knobs it has, whether it carries a mini toggle, and its motif.
struct PedalDesign
{
    uint32 body;
    uint32 ink;
    const char* word;
    int knobs;
    bool toggle;
    std::function<void (Graphics&, Rectangle<float>, Colour)> motif;
};

Typeface::Ptr boldTypeface;
Typeface::Ptr regularTypeface;

Font boldFont (float height, float kerning = 0.0f)
{
    Font f (boldTypeface != nullptr ? boldTypeface : regularTypeface);
    f.setHeight (height);
    f.setExtraKerningFactor (kerning);
    return f;
}

Font regularFont (float height, float kerning = 0.0f)
{
    Font f (regularTypeface);
    f.setHeight (height);
    f.setExtraKerningFactor (kerning);
    return f;
}

//==========================================================================================
// Pixel-level finishing touches.

// Adds grain to every covered pixel; brushed grain runs along rows like machined metal.
void addGrain (Image& image, Rectangle<int> area, float amount, uint32 seed, bool brushed)
{
    Random random ((int64) seed);
    area = area.getIntersection (image.getBounds());
    Image::BitmapData data (image, Image::BitmapData::readWrite);

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        float streak = 0.0f;
        const float rowShade = brushed ? (random.nextFloat() - 0.5f) * amount * 0.6f : 0.0f;
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            auto pixel = data.getPixelColour (x, y);
            if (pixel.getAlpha() == 0)
                continue;

            const float n = random.nextFloat() - 0.5f;
            streak = brushed ? streak * 0.85f + n * 0.15f : n;
            const float delta = (brushed ? streak * 2.5f + rowShade : streak) * amount;
            pixel = delta >= 0 ? pixel.brighter (delta) : pixel.darker (-delta);
            data.setPixelColour (x, y, pixel);
        }
    }
}

void softShadow (Graphics& g, const Path& shape, Colour colour, int radius, Point<int> offset)
{
    DropShadow (colour, radius, offset).drawForPath (g, shape);
}

bool writePng (const Image& image, const File& file)
{
    file.deleteFile();
    FileOutputStream out (file);
    PNGImageFormat png;
    const bool ok = out.openedOk() && png.writeImageToStream (image, out);
    std::cout << (ok ? "wrote " : "FAILED ") << file.getFileName() << " " << image.getWidth() << "x" << image.getHeight() << "\n";
    return ok;
}

//==========================================================================================
// Small hardware shared by several pictures.

void drawScrew (Graphics& g, Point<float> c, float r, float angle)
{
    g.setGradientFill (ColourGradient (Colour (0xfff4f4f4), c.x - r, c.y - r, Colour (0xff6c6c6c), c.x + r, c.y + r, false));
    g.fillEllipse (Rectangle<float> (2 * r, 2 * r).withCentre (c));
    g.setColour (Colour (0x90000000));
    g.drawEllipse (Rectangle<float> (2 * r, 2 * r).withCentre (c), 0.8f);
    const Point<float> d (std::cos (angle) * r * 0.7f, std::sin (angle) * r * 0.7f);
    g.setColour (Colour (0xff3a3a3a));
    g.drawLine ({ c - d, c + d }, 1.4f);
    g.setColour (Colour (0x60ffffff));
    g.drawLine ({ c - d + Point<float> (0.6f, 0.8f), c + d + Point<float> (0.6f, 0.8f) }, 0.6f);
}

// A panel knob seen from above: skirt, knurled sides, satin cap and a white line.
void drawPedalKnob (Graphics& g, Point<float> c, float r, float angle, bool hot)
{
    Path round;
    round.addEllipse (Rectangle<float> (2 * r, 2 * r).withCentre (c));
    softShadow (g, round, Colour (0x90000000), 5, { 2, 3 });

    g.setColour (Colour (0xff0c0c0c));
    g.fillEllipse (Rectangle<float> (2 * r + 4, 2 * r + 4).withCentre (c));
    const int ridges = 36;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = MathConstants<float>::twoPi * (float) i / (float) ridges;
        const float lit = 0.5f + 0.5f * std::cos (a + 2.3f);
        g.setColour (Colour (0xff1a1a1a).interpolatedWith (Colour (0xff6a6a6a), lit * 0.8f));
        g.drawLine ({ c + Point<float> (std::cos (a), std::sin (a)) * (r * 0.78f), c + Point<float> (std::cos (a), std::sin (a)) * r }, 1.2f);
    }
    const float capR = r * 0.74f;
    g.setGradientFill (ColourGradient (Colour (hot ? 0xff4a3a30 : 0xff4a4a4e), c.x - capR, c.y - capR,
                                       Colour (0xff0e0e10), c.x + capR, c.y + capR, false));
    g.fillEllipse (Rectangle<float> (2 * capR, 2 * capR).withCentre (c));
    g.setColour (Colour (0x40ffffff));
    g.drawEllipse (Rectangle<float> (2 * capR - 1, 2 * capR - 1).withCentre (c), 0.8f);
    const Point<float> d (std::cos (angle), std::sin (angle));
    g.setColour (Colours::white);
    g.drawLine ({ c + d * (capR * 0.25f), c + d * (capR * 0.95f) }, 2.0f);
}

void drawLed (Graphics& g, Point<float> c, bool lit, Colour colour)
{
    g.setColour (Colour (0xff202020));
    g.fillEllipse (Rectangle<float> (15.0f, 15.0f).withCentre (c));
    g.setGradientFill (ColourGradient (Colour (0xffd0d0d0), c.x - 7, c.y - 7, Colour (0xff505050), c.x + 7, c.y + 7, false));
    g.drawEllipse (Rectangle<float> (13.0f, 13.0f).withCentre (c), 1.5f);

    if (lit)
    {
        for (int i = 6; i > 0; --i)
        {
            g.setColour (colour.withAlpha (0.07f));
            g.fillEllipse (Rectangle<float> (10.0f + (float) i * 6.0f, 10.0f + (float) i * 6.0f).withCentre (c));
        }
        g.setGradientFill (ColourGradient (Colours::white, c.x - 1, c.y - 1, colour, c.x + 5, c.y + 5, true));
    }
    else
    {
        g.setGradientFill (ColourGradient (colour.darker (1.2f), c.x - 1, c.y - 1, colour.darker (3.0f), c.x + 5, c.y + 5, true));
    }
    g.fillEllipse (Rectangle<float> (9.0f, 9.0f).withCentre (c));
    g.setColour (Colour (0xb0ffffff));
    g.fillEllipse (Rectangle<float> (3.0f, 2.0f).withCentre (c + Point<float> (-1.5f, -2.0f)));
}

void drawFootswitch (Graphics& g, Point<float> c)
{
    Path nut;
    nut.addPolygon (c, 6, 16.0f, MathConstants<float>::pi / 6.0f);
    softShadow (g, nut, Colour (0xa0000000), 6, { 2, 4 });
    g.setGradientFill (ColourGradient (Colour (0xfff2f2f2), c.x - 14, c.y - 14, Colour (0xff6e6e70), c.x + 14, c.y + 14, false));
    g.fillPath (nut);
    g.setColour (Colour (0x80000000));
    g.strokePath (nut, PathStrokeType (0.8f));

    g.setColour (Colour (0xff3a3a3c));
    g.fillEllipse (Rectangle<float> (22.0f, 22.0f).withCentre (c));
    ColourGradient cap (Colours::white, c.x - 5, c.y - 6, Colour (0xff8a8a8e), c.x + 8, c.y + 9, true);
    cap.addColour (0.5, Colour (0xffd8d8dc));
    g.setGradientFill (cap);
    g.fillEllipse (Rectangle<float> (19.0f, 19.0f).withCentre (c));
    g.setColour (Colour (0x50000000));
    g.drawEllipse (Rectangle<float> (19.0f, 19.0f).withCentre (c), 0.8f);
}

void drawJack (Graphics& g, Rectangle<float> r)
{
    g.setGradientFill (ColourGradient (Colour (0xffe0e0e0), r.getX(), r.getY(), Colour (0xff505052), r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, 2.0f);
    g.setColour (Colour (0x80000000));
    g.drawRoundedRectangle (r, 2.0f, 0.8f);
    for (float y = r.getY() + 3.0f; y < r.getBottom() - 2.0f; y += 3.0f)
    {
        g.setColour (Colour (0x40000000));
        g.drawHorizontalLine ((int) y, r.getX() + 1.0f, r.getRight() - 1.0f);
    }
}

void drawMiniToggle (Graphics& g, Point<float> c)
{
    g.setGradientFill (ColourGradient (Colour (0xfff0f0f0), c.x - 6, c.y - 6, Colour (0xff606062), c.x + 6, c.y + 6, false));
    g.fillEllipse (Rectangle<float> (13.0f, 13.0f).withCentre (c));
    g.setColour (Colour (0xff2a2a2a));
    g.fillEllipse (Rectangle<float> (6.0f, 6.0f).withCentre (c));
    Path lever;
    lever.addRoundedRectangle (c.x - 2.2f, c.y - 15.0f, 4.4f, 15.0f, 2.2f);
    g.setGradientFill (ColourGradient (Colour (0xff8a8a8a), c.x - 2, 0, Colour (0xfffafafa), c.x + 2, 0, false));
    g.fillPath (lever);
}

//==========================================================================================
// The fourteen motifs, each drawn in the pedal's ink inside the given window.

Path sineWave (Rectangle<float> r, float cycles, float phase, float amplitude, std::function<float (float)> envelope = {})
{
    Path p;
    const int steps = 160;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = (float) i / (float) steps;
        const float env = envelope ? envelope (t) : 1.0f;
        const float y = r.getCentreY() - std::sin (t * cycles * MathConstants<float>::twoPi + phase) * amplitude * env;
        const float x = r.getX() + t * r.getWidth();
        if (i == 0) p.startNewSubPath (x, y); else p.lineTo (x, y);
    }
    return p;
}

void motifPickDelay (Graphics& g, Rectangle<float> r, Colour ink)
{
    // A plectrum followed by echoes that fade and shrink.
    for (int i = 4; i >= 0; --i)
    {
        const float s = 1.0f - 0.13f * (float) i;
        const float cx = r.getX() + 30.0f + (float) i * 24.0f;
        Path pick;
        const float w = 30.0f * s, h = 36.0f * s;
        const float top = r.getCentreY() - h * 0.5f;
        pick.startNewSubPath (cx, top + h);
        pick.cubicTo (cx - w * 0.2f, top + h * 0.8f, cx - w * 0.55f, top + h * 0.35f, cx - w * 0.5f, top + h * 0.12f);
        pick.cubicTo (cx - w * 0.4f, top - h * 0.05f, cx + w * 0.4f, top - h * 0.05f, cx + w * 0.5f, top + h * 0.12f);
        pick.cubicTo (cx + w * 0.55f, top + h * 0.35f, cx + w * 0.2f, top + h * 0.8f, cx, top + h);
        pick.closeSubPath();
        if (i == 0)
        {
            g.setColour (ink);
            g.fillPath (pick);
        }
        else
        {
            g.setColour (ink.withMultipliedAlpha (1.0f - 0.2f * (float) i));
            g.strokePath (pick, PathStrokeType (1.6f));
        }
    }
}

void motifPhaser (Graphics& g, Rectangle<float> r, Colour ink)
{
    const auto area = r.reduced (10.0f, 0.0f);
    for (int i = 0; i < 5; ++i)
    {
        g.setColour (ink.withMultipliedAlpha (1.0f - 0.17f * (float) i));
        g.strokePath (sineWave (area, 2.0f, (float) i * 0.55f, r.getHeight() * 0.32f), PathStrokeType (2.0f - 0.25f * (float) i, PathStrokeType::curved, PathStrokeType::rounded));
    }
}

void motifPlate (Graphics& g, Rectangle<float> r, Colour ink)
{
    const auto plate = r.reduced (26.0f, 12.0f);
    g.setColour (ink);
    g.drawRect (plate, 1.8f);
    // Springs holding the plate at its corners.
    const Point<float> corners[] = { plate.getTopLeft(), plate.getTopRight(), plate.getBottomLeft(), plate.getBottomRight() };
    const Point<float> anchors[] = { r.getTopLeft() + Point<float> (8, 4), r.getTopRight() + Point<float> (-8, 4),
                                     r.getBottomLeft() + Point<float> (8, -4), r.getBottomRight() + Point<float> (-8, -4) };
    for (int i = 0; i < 4; ++i)
    {
        Path spring;
        const auto a = anchors[i], b = corners[i];
        spring.startNewSubPath (a);
        for (int k = 1; k <= 8; ++k)
        {
            const float t = (float) k / 8.0f;
            const auto p = a + (b - a) * t;
            const Point<float> n (-(b - a).y, (b - a).x);
            const float side = (k % 2 == 0 ? 1.0f : -1.0f) * (k < 8 ? 3.0f / n.getDistanceFromOrigin() : 0.0f);
            spring.lineTo (p + n * side);
        }
        g.strokePath (spring, PathStrokeType (1.2f));
    }
    // Ripples spreading from where the sound strikes the plate.
    const auto c = plate.getCentre() + Point<float> (-12.0f, 0.0f);
    for (int i = 1; i <= 5; ++i)
    {
        g.setColour (ink.withMultipliedAlpha (1.0f - 0.16f * (float) i));
        g.drawEllipse (Rectangle<float> (9.0f * (float) i, 6.0f * (float) i).withCentre (c), 1.3f);
    }
}

void motifCrusher (Graphics& g, Rectangle<float> r, Colour ink)
{
    const auto area = r.reduced (12.0f, 10.0f);
    g.setColour (ink.withMultipliedAlpha (0.35f));
    g.strokePath (sineWave (area, 1.5f, 0.0f, area.getHeight() * 0.45f), PathStrokeType (1.0f));
    Path steps;
    const int n = 18;
    for (int i = 0; i <= n; ++i)
    {
        const float t = (float) i / (float) n;
        const float v = std::round (std::sin (t * 1.5f * MathConstants<float>::twoPi) * 3.0f) / 3.0f;
        const float x = area.getX() + t * area.getWidth();
        const float y = area.getCentreY() - v * area.getHeight() * 0.45f;
        if (i == 0) steps.startNewSubPath (x, y);
        else { steps.lineTo (x, steps.getCurrentPosition().y); steps.lineTo (x, y); }
    }
    g.setColour (ink);
    g.strokePath (steps, PathStrokeType (2.2f, PathStrokeType::mitered, PathStrokeType::square));
    // Loose pixels breaking off the top right.
    Random random (7);
    for (int i = 0; i < 14; ++i)
    {
        const float x = area.getRight() - 40.0f + (float) random.nextInt (40);
        const float y = area.getY() + (float) random.nextInt (22);
        g.setColour (ink.withMultipliedAlpha (0.4f + 0.6f * random.nextFloat()));
        g.fillRect (std::floor (x / 4.0f) * 4.0f, std::floor (y / 4.0f) * 4.0f, 3.0f, 3.0f);
    }
}

void motifCassette (Graphics& g, Rectangle<float> r, Colour ink)
{
    const auto shell = r.reduced (18.0f, 6.0f);
    g.setColour (ink);
    g.drawRoundedRectangle (shell, 5.0f, 2.0f);
    const auto window = shell.reduced (18.0f, 14.0f).withTrimmedBottom (4.0f);
    g.drawRoundedRectangle (window, 3.0f, 1.4f);
    for (int side = 0; side < 2; ++side)
    {
        const Point<float> c (side == 0 ? window.getX() + window.getHeight() * 0.5f + 4.0f : window.getRight() - window.getHeight() * 0.5f - 4.0f,
                              window.getCentreY());
        const float rr = window.getHeight() * 0.38f;
        g.drawEllipse (Rectangle<float> (2 * rr, 2 * rr).withCentre (c), 1.6f);
        for (int k = 0; k < 6; ++k)
        {
            const float a = (float) k * MathConstants<float>::pi / 3.0f;
            g.drawLine ({ c + Point<float> (std::cos (a), std::sin (a)) * (rr * 0.35f), c + Point<float> (std::cos (a), std::sin (a)) * (rr * 0.75f) }, 1.4f);
        }
    }
    // The trapezoid where the head meets the tape.
    Path foot;
    const float fy = shell.getBottom();
    foot.addQuadrilateral (shell.getCentreX() - 24.0f, fy, shell.getCentreX() - 18.0f, fy - 9.0f,
                           shell.getCentreX() + 18.0f, fy - 9.0f, shell.getCentreX() + 24.0f, fy);
    g.strokePath (foot, PathStrokeType (1.4f));
}

void motifComb (Graphics& g, Rectangle<float> r, Colour ink)
{
    // The teeth of a comb, which is also the shape of its frequency response.
    const auto area = r.reduced (14.0f, 10.0f);
    Path response;
    const int steps = 200;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = (float) i / (float) steps;
        const float v = std::pow (std::abs (std::cos (t * 6.0f * MathConstants<float>::pi)), 0.6f);
        const float x = area.getX() + t * area.getWidth();
        const float y = area.getBottom() - v * area.getHeight();
        if (i == 0) response.startNewSubPath (x, y); else response.lineTo (x, y);
    }
    Path filled (response);
    filled.lineTo (area.getBottomRight());
    filled.lineTo (area.getBottomLeft());
    filled.closeSubPath();
    g.setColour (ink.withMultipliedAlpha (0.25f));
    g.fillPath (filled);
    g.setColour (ink);
    g.strokePath (response, PathStrokeType (2.0f, PathStrokeType::curved, PathStrokeType::rounded));
    g.drawLine (area.getX(), area.getBottom(), area.getRight(), area.getBottom(), 1.2f);
}

void motifToneStack (Graphics& g, Rectangle<float> r, Colour ink)
{
    // Grille cloth on the left, three tone sliders on the right.
    const auto grille = r.reduced (8.0f, 8.0f).withWidth (r.getWidth() * 0.45f);
    g.setColour (ink.withMultipliedAlpha (0.5f));
    for (float x = grille.getX(); x < grille.getRight() + grille.getHeight(); x += 5.0f)
    {
        g.drawLine (x, grille.getY(), x - grille.getHeight(), grille.getBottom(), 0.8f);
        g.drawLine (x - grille.getHeight(), grille.getY(), x, grille.getBottom(), 0.8f);
    }
    g.setColour (ink);
    g.drawRoundedRectangle (grille, 3.0f, 1.6f);
    const float positions[] = { 0.35f, 0.7f, 0.5f };
    for (int i = 0; i < 3; ++i)
    {
        const float x = grille.getRight() + 22.0f + (float) i * 22.0f;
        g.drawLine (x, grille.getY() + 2.0f, x, grille.getBottom() - 2.0f, 1.6f);
        const float y = grille.getBottom() - 2.0f - positions[i] * (grille.getHeight() - 4.0f);
        g.fillRoundedRectangle (x - 6.0f, y - 3.0f, 12.0f, 6.0f, 1.5f);
    }
}

void motifImpulse (Graphics& g, Rectangle<float> r, Colour ink)
{
    // One spike and the room's answer: a decaying, ringing tail.
    const auto area = r.reduced (14.0f, 8.0f);
    const float base = area.getBottom() - 10.0f;
    g.setColour (ink);
    g.drawLine (area.getX(), base, area.getRight(), base, 1.2f);
    g.drawLine (area.getX() + 10.0f, base, area.getX() + 10.0f, area.getY(), 3.0f);
    Random random (3);
    for (float x = area.getX() + 18.0f; x < area.getRight(); x += 3.0f)
    {
        const float t = (x - area.getX()) / area.getWidth();
        const float h = (area.getHeight() - 14.0f) * std::exp (-3.4f * t) * (0.35f + 0.65f * random.nextFloat());
        g.setColour (ink.withMultipliedAlpha (0.55f + 0.45f * (1.0f - t)));
        g.drawLine (x, base, x, base - h, 1.4f);
    }
}

void motifLadder (Graphics& g, Rectangle<float> r, Colour ink)
{
    const auto area = r.reduced (12.0f, 10.0f);
    // The rungs of the ladder behind the curve.
    g.setColour (ink.withMultipliedAlpha (0.3f));
    const float lx = area.getX() + 10.0f;
    g.drawLine (lx, area.getY(), lx, area.getBottom(), 1.5f);
    g.drawLine (lx + 16.0f, area.getY(), lx + 16.0f, area.getBottom(), 1.5f);
    for (int i = 0; i < 5; ++i)
    {
        const float y = area.getY() + 4.0f + (float) i * (area.getHeight() - 8.0f) / 4.0f;
        g.drawLine (lx, y, lx + 16.0f, y, 1.5f);
    }
    // A low-pass curve with a resonant peak.
    Path curve;
    const int steps = 120;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = (float) i / (float) steps;
        const float f = t / 0.62f;
        const float q = 5.0f;
        const float mag = 1.0f / std::sqrt ((1.0f - f * f) * (1.0f - f * f) + (f / q) * (f / q));
        const float v = jlimit (0.0f, 1.0f, 0.42f * std::pow (mag, 0.75f) - 0.02f);
        const float x = area.getX() + t * area.getWidth();
        const float y = area.getBottom() - v * area.getHeight();
        if (i == 0) curve.startNewSubPath (x, y); else curve.lineTo (x, y);
    }
    g.setColour (ink);
    g.strokePath (curve, PathStrokeType (2.4f, PathStrokeType::curved, PathStrokeType::rounded));
}

void motifFeedback (Graphics& g, Rectangle<float> r, Colour ink)
{
    // A speaker and the loop that feeds it back into itself.
    const auto c = r.getCentre() + Point<float> (-20.0f, 0.0f);
    g.setColour (ink);
    g.drawEllipse (Rectangle<float> (44.0f, 44.0f).withCentre (c), 2.0f);
    g.drawEllipse (Rectangle<float> (26.0f, 26.0f).withCentre (c), 1.6f);
    g.fillEllipse (Rectangle<float> (10.0f, 10.0f).withCentre (c));
    for (int i = 1; i <= 3; ++i)
    {
        Path arc;
        const float rr = 26.0f + (float) i * 9.0f;
        arc.addCentredArc (c.x, c.y, rr, rr, 0.0f, 0.55f, 2.6f, true);
        g.setColour (ink.withMultipliedAlpha (1.0f - 0.22f * (float) i));
        g.strokePath (arc, PathStrokeType (2.0f, PathStrokeType::curved, PathStrokeType::rounded));
    }
    Path loop;
    loop.addCentredArc (c.x, c.y, 34.0f, 30.0f, 0.0f, 3.5f, 5.9f, true);
    g.setColour (ink);
    g.strokePath (loop, PathStrokeType (2.0f));
    const auto end = loop.getCurrentPosition();
    Path head;
    head.addTriangle (end + Point<float> (6.0f, 1.0f), end + Point<float> (-4.0f, -5.0f), end + Point<float> (-3.0f, 6.0f));
    g.fillPath (head);
}

void motifGate (Graphics& g, Rectangle<float> r, Colour ink)
{
    // Bursts of a waveform chopped by a rhythmic gate.
    const auto area = r.reduced (10.0f, 10.0f);
    const float pattern[] = { 1, 1, 0, 1, 0, 1, 1, 0 };
    const float cellW = area.getWidth() / 8.0f;
    for (int i = 0; i < 8; ++i)
    {
        const auto cell = Rectangle<float> (area.getX() + (float) i * cellW, area.getY(), cellW, area.getHeight()).reduced (2.0f, 0.0f);
        if (pattern[i] > 0)
        {
            g.setColour (ink.withMultipliedAlpha (0.22f));
            g.fillRect (cell);
            g.setColour (ink);
            g.strokePath (sineWave (cell, 2.0f, 0.0f, cell.getHeight() * 0.38f), PathStrokeType (1.6f));
        }
        else
        {
            g.setColour (ink);
            g.drawLine (cell.getX(), cell.getCentreY(), cell.getRight(), cell.getCentreY(), 1.6f);
        }
    }
}

void motifFormant (Graphics& g, Rectangle<float> r, Colour ink)
{
    // Three vowel formants gliding: overlapping resonance humps.
    const auto area = r.reduced (10.0f, 8.0f);
    const float centres[] = { 0.2f, 0.48f, 0.78f };
    for (int pass = 0; pass < 2; ++pass)
    {
        Path p;
        const int steps = 160;
        for (int i = 0; i <= steps; ++i)
        {
            const float t = (float) i / (float) steps;
            float v = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                const float c = centres[k] + (pass == 0 ? 0.0f : 0.07f);
                v = jmax (v, (1.0f - 0.22f * (float) k) / (1.0f + std::pow ((t - c) / 0.05f, 2.0f)));
            }
            const float x = area.getX() + t * area.getWidth();
            const float y = area.getBottom() - v * area.getHeight();
            if (i == 0) p.startNewSubPath (x, y); else p.lineTo (x, y);
        }
        g.setColour (pass == 0 ? ink : ink.withMultipliedAlpha (0.4f));
        g.strokePath (p, PathStrokeType (pass == 0 ? 2.2f : 1.4f, PathStrokeType::curved, PathStrokeType::rounded));
    }
    g.setColour (ink);
    g.drawLine (area.getX(), area.getBottom(), area.getRight(), area.getBottom(), 1.2f);
}

void motifRotor (Graphics& g, Rectangle<float> r, Colour ink)
{
    // A two-bell horn on its spindle, with the arcs of its spin.
    const auto c = r.getCentre();
    g.setColour (ink);
    for (int side = -1; side <= 1; side += 2)
    {
        Path bell;
        const float s = (float) side;
        bell.startNewSubPath (c.x + s * 5.0f, c.y - 3.0f);
        bell.lineTo (c.x + s * 34.0f, c.y - 6.0f);
        bell.quadraticTo (c.x + s * 44.0f, c.y - 16.0f, c.x + s * 46.0f, c.y - 18.0f);
        bell.lineTo (c.x + s * 46.0f, c.y + 18.0f);
        bell.quadraticTo (c.x + s * 44.0f, c.y + 16.0f, c.x + s * 34.0f, c.y + 6.0f);
        bell.lineTo (c.x + s * 5.0f, c.y + 3.0f);
        bell.closeSubPath();
        g.fillPath (bell);
    }
    g.fillEllipse (Rectangle<float> (14.0f, 14.0f).withCentre (c));
    for (int i = 0; i < 2; ++i)
    {
        Path arc;
        const float start = i == 0 ? 4.0f : 0.85f;
        arc.addCentredArc (c.x, c.y, 56.0f, 30.0f, 0.0f, start, start + 1.4f, true);
        g.strokePath (arc, PathStrokeType (1.8f, PathStrokeType::curved, PathStrokeType::rounded));
        const auto end = arc.getCurrentPosition();
        const float dir = i == 0 ? 1.0f : -1.0f;
        Path head;
        head.addTriangle (end + Point<float> (dir * 6.0f, 0.0f), end + Point<float> (-dir * 2.0f, -5.0f), end + Point<float> (-dir * 2.0f, 5.0f));
        g.fillPath (head);
    }
}

void motifSwell (Graphics& g, Rectangle<float> r, Colour ink)
{
    // A note fading in: the waveform grows under a rising envelope.
    const auto area = r.reduced (12.0f, 8.0f);
    auto envelope = [] (float t) { return std::pow (t, 1.6f); };
    Path upper, lower;
    for (int i = 0; i <= 100; ++i)
    {
        const float t = (float) i / 100.0f;
        const float x = area.getX() + t * area.getWidth();
        const float h = envelope (t) * area.getHeight() * 0.48f;
        if (i == 0) { upper.startNewSubPath (x, area.getCentreY() - h); lower.startNewSubPath (x, area.getCentreY() + h); }
        else { upper.lineTo (x, area.getCentreY() - h); lower.lineTo (x, area.getCentreY() + h); }
    }
    g.setColour (ink.withMultipliedAlpha (0.55f));
    g.strokePath (upper, PathStrokeType (1.2f));
    g.strokePath (lower, PathStrokeType (1.2f));
    g.setColour (ink);
    g.strokePath (sineWave (area, 9.0f, 0.0f, area.getHeight() * 0.48f, envelope), PathStrokeType (1.8f, PathStrokeType::curved, PathStrokeType::rounded));
}

std::vector<PedalDesign> pedalDesigns()
{
    return {
        { 0xff1e7a80, 0xfff3efe2, "PICK DELAY", 3, true,  motifPickDelay },
        { 0xff6b3fa0, 0xfffff1c9, "PHASER",     3, false, motifPhaser },
        { 0xff8fbcd4, 0xff17324a, "PLATE",      4, false, motifPlate },
        { 0xff86b33a, 0xff14220a, "CRUSHER",    3, false, motifCrusher },
        { 0xffd9c9a3, 0xff4a2d17, "CASSETTE",   3, false, motifCassette },
        { 0xffe37d22, 0xff2a1405, "COMB",       4, false, motifComb },
        { 0xff2a2a2c, 0xffd9b45a, "AMP STACK",  3, false, motifToneStack },
        { 0xffb6babf, 0xff1d2430, "IMPULSE",    3, false, motifImpulse },
        { 0xffe9c12c, 0xff231a02, "LADDER",     4, false, motifLadder },
        { 0xffb0243a, 0xfffbe7d0, "FEEDBACK",   3, false, motifFeedback },
        { 0xff2c52a8, 0xffe8f0ff, "GATE",       3, false, motifGate },
        { 0xffd8609a, 0xff2e0a1c, "FORMANT",    4, false, motifFormant },
        { 0xff4f6b3a, 0xfff2e8c8, "ROTOR",      3, true,  motifRotor },
        { 0xff8a5430, 0xfffbe3c0, "SWELL",      3, false, motifSwell },
    };
}

//==========================================================================================
// Pedals.

void drawFlames (Graphics& g, Rectangle<float> face, uint32 seed)
{
    Random random ((int64) seed);
    for (int layer = 0; layer < 2; ++layer)
    {
        Path flames;
        const float baseY = face.getBottom() + 4.0f;
        const int tongues = 7;
        const float w = face.getWidth() / (float) (tongues - 1);
        flames.startNewSubPath (face.getX() - 4.0f, baseY);
        for (int i = 0; i < tongues; ++i)
        {
            const float x = face.getX() + (float) i * w - w * 0.5f;
            const float height = (layer == 0 ? 115.0f : 75.0f) * (0.55f + 0.6f * random.nextFloat());
            const float lean = 10.0f + 8.0f * random.nextFloat();
            const float tipX = x + w * 0.5f + lean;
            const float tipY = baseY - height;
            flames.quadraticTo (x + w * 0.15f, baseY - height * 0.5f, tipX, tipY);
            flames.quadraticTo (x + w * 0.55f, baseY - height * 0.45f, x + w, baseY - height * 0.18f);
        }
        flames.lineTo (face.getRight() + 4.0f, baseY);
        flames.closeSubPath();

        const auto colour = layer == 0 ? Palette::flameOuter : Palette::flameInner;
        g.setGradientFill (ColourGradient (colour, 0.0f, baseY, colour.withAlpha (layer == 0 ? 0.85f : 0.95f).brighter (0.2f), 0.0f, baseY - 120.0f, false));
        g.fillPath (flames);
        g.setColour (Colour (0x70b31208));
        g.strokePath (flames, PathStrokeType (1.2f));
    }
}

Image drawPedal (const PedalDesign& design, int index, bool hot)
{
    Image image (Image::ARGB, 369, 282, true);
    Graphics g (image);

    const Rectangle<float> body (82.0f, 12.0f, 200.0f, 236.0f);
    const auto face = body.reduced (5.0f);
    Path bodyPath;
    bodyPath.addRoundedRectangle (body, 14.0f);

    // Jacks on both sides, behind the enclosure.
    drawJack (g, { body.getX() - 11.0f, 52.0f, 14.0f, 24.0f });
    drawJack (g, { body.getRight() - 3.0f, 52.0f, 14.0f, 24.0f });

    // The box standing on the panel: a soft shadow, or for the hot finish a glow.
    if (hot)
    {
        softShadow (g, bodyPath, Colour (0xe0ff5a10), 28, { 0, 0 });
        softShadow (g, bodyPath, Colour (0x80000000), 10, { 4, 8 });
    }
    else
    {
        softShadow (g, bodyPath, Colour (0xa0000000), 14, { 5, 10 });
    }

    // Enclosure: the side walls are the darker outer ring; the top face is lit from above.
    const Colour base (design.body);
    if (hot)
        g.setGradientFill (ColourGradient (Palette::hotTop.darker (0.5f), 0, body.getY(), Palette::hotBottom.darker (0.8f), 0, body.getBottom(), false));
    else
        g.setGradientFill (ColourGradient (base.darker (0.35f), 0, body.getY(), base.darker (0.9f), 0, body.getBottom(), false));
    g.fillPath (bodyPath);

    Path facePath;
    facePath.addRoundedRectangle (face, 11.0f);
    if (hot)
    {
        ColourGradient glow (Palette::hotTop.brighter (0.25f), face.getCentreX(), face.getY() + 60.0f, Palette::hotBottom, face.getCentreX(), face.getBottom() + 40.0f, true);
        g.setGradientFill (glow);
    }
    else
    {
        ColourGradient satin (base.brighter (0.25f), 0, face.getY(), base.darker (0.15f), 0, face.getBottom(), false);
        satin.addColour (0.12, base.brighter (0.12f));
        g.setGradientFill (satin);
    }
    g.fillPath (facePath);

    if (hot)
    {
        Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (facePath);
        drawFlames (g, face, 1000u + (uint32) index);
    }

    // Bevel: light along the top and left edges, shade along the bottom and right.
    g.setGradientFill (ColourGradient (Colour (0x90ffffff), face.getX(), face.getY(), Colour (0x00ffffff), face.getX() + 40.0f, face.getY() + 40.0f, false));
    g.strokePath (facePath, PathStrokeType (1.6f));
    g.setGradientFill (ColourGradient (Colour (0x00000000), face.getRight() - 60.0f, face.getBottom() - 60.0f, Colour (0x90000000), face.getRight(), face.getBottom(), false));
    g.strokePath (facePath, PathStrokeType (1.6f));
    g.setColour (Colour (0x60000000));
    g.strokePath (bodyPath, PathStrokeType (1.0f));

    const Colour ink = hot ? Colour (0xfffff4d6) : Colour (design.ink);

    // Screws in the corners.
    Random screwTurn ((int64) (200 + index));
    for (auto p : { face.getTopLeft() + Point<float> (10, 10), face.getTopRight() + Point<float> (-10, 10),
                    face.getBottomLeft() + Point<float> (10, -10), face.getBottomRight() + Point<float> (-10, -10) })
        drawScrew (g, p, 4.0f, screwTurn.nextFloat() * 3.0f);

    // Status LED, lit on the hot pedal.
    drawLed (g, { face.getCentreX(), face.getY() + 16.0f }, hot, hot ? Colour (0xffff7a1a) : Colour (0xffe0201a));

    if (design.toggle)
        drawMiniToggle (g, { face.getRight() - 34.0f, face.getY() + 22.0f });

    // Knobs, each left at its own setting.
    Random knobTurn ((int64) (100 + index));
    const float knobR = design.knobs == 4 ? 13.0f : 15.0f;
    for (int k = 0; k < design.knobs; ++k)
    {
        const float x = face.getX() + face.getWidth() * (float) (k + 1) / (float) (design.knobs + 1);
        const float angle = MathConstants<float>::pi * (0.85f + 1.3f * knobTurn.nextFloat());
        drawPedalKnob (g, { x, face.getY() + 52.0f }, knobR, angle, hot);
    }

    // The printed window with the motif.
    const Rectangle<float> window (face.getX() + 12.0f, face.getY() + 78.0f, face.getWidth() - 24.0f, 80.0f);
    g.setColour (ink.withMultipliedAlpha (hot ? 0.18f : 0.12f));
    g.fillRoundedRectangle (window, 6.0f);
    g.setColour (ink);
    g.drawRoundedRectangle (window, 6.0f, 1.4f);
    {
        Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (window.reduced (2.0f).toNearestInt());
        design.motif (g, window, ink);
    }

    // Lettering; on the hot finish it gets a dark edge so it reads over the flames.
    const Rectangle<float> wordArea (face.getX(), window.getBottom() + 3.0f, face.getWidth(), 20.0f);
    const Rectangle<float> brandArea (face.getX(), window.getBottom() + 21.0f, face.getWidth(), 10.0f);
    if (hot)
    {
        GlyphArrangement glyphs;
        glyphs.addFittedText (boldFont (17.0f, 0.12f), design.word, wordArea.getX(), wordArea.getY(), wordArea.getWidth(), wordArea.getHeight(), Justification::centred, 1);
        glyphs.addFittedText (boldFont (9.5f, 0.35f), "FRETWERK", brandArea.getX(), brandArea.getY(), brandArea.getWidth(), brandArea.getHeight(), Justification::centred, 1);
        Path letters;
        glyphs.createPath (letters);
        g.setColour (Colour (0xc05a0a04));
        g.strokePath (letters, PathStrokeType (2.6f, PathStrokeType::curved, PathStrokeType::rounded));
        g.setColour (ink);
        g.fillPath (letters);
    }
    else
    {
        g.setColour (ink);
        g.setFont (boldFont (17.0f, 0.12f));
        g.drawText (design.word, wordArea, Justification::centred, false);
        g.setColour (ink.withMultipliedAlpha (0.7f));
        g.setFont (regularFont (9.0f, 0.35f));
        g.drawText ("FRETWERK", brandArea, Justification::centred, false);
    }

    drawFootswitch (g, { face.getCentreX(), face.getBottom() - 22.0f });

    // Powder-coat grain on the enclosure only.
    addGrain (image, body.toNearestInt(), hot ? 0.05f : 0.06f, 300u + (uint32) index, false);
    return image;
}

//==========================================================================================
// Knob, switches, meters, combo bars, chain strip.

Image drawKnob()
{
    Image image (Image::ARGB, 47, 47, true);
    Graphics g (image);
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
        const float lit = 0.5f + 0.5f * std::cos (a + 2.35f);
        g.setColour (Colour (0xff1c1c1e).interpolatedWith (Colour (0xff77777b), lit * 0.75f));
        const Point<float> d (std::cos (a), std::sin (a));
        g.drawLine ({ c + d * 17.3f, c + d * 20.6f }, 1.1f);
    }

    // Satin cap, slightly domed, with a bright rim at the top left.
    ColourGradient cap (Colour (0xff45464b), c.x - 10.0f, c.y - 14.0f, Colour (0xff111113), c.x + 10.0f, c.y + 15.0f, false);
    g.setGradientFill (cap);
    g.fillEllipse (Rectangle<float> (34.0f, 34.0f).withCentre (c));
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

// A bat toggle from above: the hex nut and a chrome lever leaning up (off) or down (on).
Image drawSwitch (bool on)
{
    const int height = on ? 32 : 31;
    Image image (Image::ARGB, 12, height, true);
    Graphics g (image);
    const Point<float> c (6.0f, (float) height * 0.5f);

    Path nut;
    nut.addPolygon (c, 6, 6.2f, 0.0f);
    g.setGradientFill (ColourGradient (Colour (0xffe8e8e8), c.x - 5, c.y - 5, Colour (0xff4a4a4c), c.x + 5, c.y + 5, false));
    g.fillPath (nut);
    g.setColour (Colour (0xa0000000));
    g.strokePath (nut, PathStrokeType (0.6f));
    g.setColour (Colour (0xff141414));
    g.fillEllipse (Rectangle<float> (6.0f, 6.0f).withCentre (c));

    const float dir = on ? 1.0f : -1.0f;
    const float tipY = c.y + dir * ((float) height * 0.5f - 3.0f);
    Path lever;
    lever.startNewSubPath (c.x - 1.8f, c.y);
    lever.lineTo (c.x - 2.6f, tipY);
    lever.lineTo (c.x + 2.6f, tipY);
    lever.lineTo (c.x + 1.8f, c.y);
    lever.closeSubPath();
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

// An LED bar: ten segments from the bottom, green, then amber, then red at the top.
Image drawMeter (int litSegments)
{
    Image image (Image::ARGB, 11, 51, true);
    Graphics g (image);
    g.setGradientFill (ColourGradient (Colour (0xff0c0c0d), 0, 0, Colour (0xff1e1f22), 11, 0, false));
    g.fillRoundedRectangle (0.0f, 0.0f, 11.0f, 51.0f, 2.0f);
    g.setColour (Colour (0xff3c3e42));
    g.drawRoundedRectangle (0.5f, 0.5f, 10.0f, 50.0f, 2.0f, 1.0f);

    for (int i = 0; i < 10; ++i)
    {
        const Colour colour = i < 6 ? Palette::ledGreen : (i < 8 ? Palette::ledAmber : Palette::ledRed);
        const Rectangle<float> segment (2.0f, 45.0f - (float) i * 4.8f, 7.0f, 3.6f);
        if (i < litSegments)
        {
            g.setColour (colour.withAlpha (0.35f));
            g.fillRoundedRectangle (segment.expanded (1.0f, 0.8f), 1.5f);
            g.setGradientFill (ColourGradient (colour.brighter (0.6f), segment.getCentreX(), segment.getY(), colour, segment.getCentreX(), segment.getBottom(), false));
            g.fillRoundedRectangle (segment, 1.0f);
        }
        else
        {
            g.setColour (colour.darker (2.2f).withSaturation (0.5f));
            g.fillRoundedRectangle (segment, 1.0f);
        }
    }
    return image;
}

// A dark, rounded, inset bar; the last 16 pixels are the arrow button's well.
Image drawComboBar (int width)
{
    Image image (Image::ARGB, width, 19, true);
    Graphics g (image);
    const Rectangle<float> outer (0.0f, 0.0f, (float) width, 19.0f);
    g.setGradientFill (ColourGradient (Colour (0xff5a5c61), 0, 0, Colour (0xff8a8c90), 0, 19, false));
    g.fillRoundedRectangle (outer, 5.0f);
    const auto inner = outer.reduced (1.0f);
    g.setGradientFill (ColourGradient (Colour (0xff0a0a0b), 0, inner.getY(), Colour (0xff26282c), 0, inner.getBottom(), false));
    g.fillRoundedRectangle (inner, 4.0f);
    // Inner shadow along the top edge gives the inset.
    g.setGradientFill (ColourGradient (Colour (0x90000000), 0, inner.getY(), Colour (0x00000000), 0, inner.getY() + 5.0f, false));
    g.fillRoundedRectangle (inner, 4.0f);
    const float wellX = (float) width - 16.0f;
    g.setColour (Colour (0xff000000));
    g.drawVerticalLine ((int) wellX, 3.0f, 16.0f);
    g.setColour (Colour (0x30ffffff));
    g.drawVerticalLine ((int) wellX + 1, 3.0f, 16.0f);
    return image;
}

Image drawChainStrip()
{
    Image image (Image::ARGB, 97, 140, true);
    Graphics g (image);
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
        g.drawLine (4.0f, top + 16.5f, 93.0f, top + 16.5f, 1.2f);

        for (int i = 0; i < 4; ++i)
        {
            const auto square = Rectangle<float> (6.0f + (float) i * 21.0f, top + 6.0f, 21.0f, 21.0f).reduced (1.5f);
            if (i == frame)
            {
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

//==========================================================================================
// The panel and the game's backdrop.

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
    for (int i = 1; i <= 3; ++i)
    {
        const float y = r.getY() + r.getHeight() * (float) i / 4.0f;
        g.drawLine (r.getX() + 3.0f, y, r.getRight() - 3.0f, y, 1.4f);
    }
    g.setColour (Colour (0xd0ffffff));
    for (int s = 0; s < 6; ++s)
    {
        const float x = r.getX() + 5.0f + (float) s * (r.getWidth() - 10.0f) / 5.0f;
        g.drawLine (x, r.getY() + 3.0f, x, r.getBottom() - 3.0f, 0.6f + 0.12f * (float) (5 - s));
    }
    g.setColour (Colour (0xff1d1f22));
    g.fillEllipse (Rectangle<float> (5.0f, 5.0f).withCentre ({ r.getCentreX(), r.getY() + r.getHeight() * 0.625f }));
}

Image drawPanel()
{
    const int width = 732, height = 430;
    Image image (Image::ARGB, width, height, true);
    Graphics g (image);

    // Light grey middle, a soft vertical falloff.
    g.setGradientFill (ColourGradient (Palette::middleTop, 0, 44, Palette::middleBottom, 0, 360, false));
    g.fillRect (0, 44, width, 316);
    addGrain (image, { 0, 44, width, 316 }, 0.018f, 11u, false);

    // Title band with the wordmark.
    g.setGradientFill (ColourGradient (Palette::titleTop, 0, 0, Palette::titleBottom, 0, 44, false));
    g.fillRect (0, 0, width, 45);
    addGrain (image, { 0, 0, width, 45 }, 0.05f, 12u, true);
    g.setColour (Colour (0x18ffffff));
    g.drawHorizontalLine (0, 0.0f, (float) width);
    g.setGradientFill (ColourGradient (Colour (0x60000000), 0, 45, Colour (0x00000000), 0, 53, false));
    g.fillRect (0, 45, width, 8);
    g.setColour (Colour (0xff0d0e10));
    g.drawHorizontalLine (44, 0.0f, (float) width);

    drawLogo (g, { 16.0f, 8.0f, 22.0f, 28.0f });
    const String word ("FRETWERK");
    g.setFont (boldFont (27.0f, 0.16f));
    g.setColour (Colour (0x80000000));
    g.drawSingleLineText (word, 48, 33);
    g.setGradientFill (ColourGradient (Colours::white, 0, 12, Palette::wordmark.darker (0.15f), 0, 33, false));
    g.drawSingleLineText (word, 47, 32);
    g.setColour (Palette::accent);
    g.fillRect (48.0f, 36.0f, 26.0f, 2.0f);

    g.setColour (Colour (0xffa9acb2));
    g.setFont (regularFont (10.0f, 0.3f));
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
    g.drawLine (presetPlate.getX() + 5.0f, presetPlate.getBottom() + 0.5f, presetPlate.getRight() - 5.0f, presetPlate.getBottom() + 0.5f, 1.0f);

    // Sockets for the fourteen algorithm buttons (30 x 30 each, 50 apart, from x = 26).
    for (int i = 0; i < 14; ++i)
    {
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
    g.setGradientFill (ColourGradient (Colour (0x00000000), 0, 352, Colour (0x40000000), 0, 360, false));
    g.fillRect (0, 352, width, 8);

    // The rule between the gain section and the gadget's own controls.
    drawEngravedRule (g, 295.0f, 368.0f, 422.0f);

    // Scales around the input and output knobs: eleven ticks from 150 to 390 degrees.
    for (float knobX : { 95.0f, 155.0f })
    {
        const Point<float> c (knobX + 23.5f, 371.0f + 23.5f);
        for (int t = 0; t <= 10; ++t)
        {
            const float a = MathConstants<float>::pi * (5.0f / 6.0f + (4.0f / 3.0f) * (float) t / 10.0f);
            const Point<float> d (std::cos (a), std::sin (a));
            g.setColour (t == 0 || t == 10 || t == 5 ? Colour (0xffb8bbc1) : Colour (0xff6c6f75));
            g.drawLine ({ c + d * 23.5f, c + d * (t % 5 == 0 ? 27.5f : 26.0f) }, 1.0f);
        }
    }

    // Wells under the two meters.
    for (float meterX : { 20.0f, 270.0f })
    {
        g.setColour (Colour (0xff0a0a0b));
        g.fillRoundedRectangle (meterX - 2.0f, 367.0f, 15.0f, 55.0f, 3.0f);
        g.setColour (Colour (0x24ffffff));
        g.drawRoundedRectangle (meterX - 2.5f, 366.5f, 16.0f, 56.0f, 3.0f, 1.0f);
    }

    return image;
}

Image drawGamePicture()
{
    const int width = 732, height = 277;
    Image image (Image::ARGB, width, height, true);
    Graphics g (image);
    g.setGradientFill (ColourGradient (Colour (0xff23262c), 0, 0, Colour (0xff121316), 0, (float) height, false));
    g.fillAll();

    // Warm light pooling where the board sits.
    g.setGradientFill (ColourGradient (Palette::accent.withAlpha (0.16f), 365.0f, 150.0f, Palette::accent.withAlpha (0.0f), 365.0f + 260.0f, 150.0f, true));
    g.fillRect (0, 0, width, height);

    // Fret wire inlays running across, very faint, like a fretboard under glass.
    for (int i = 0; i < 9; ++i)
    {
        const float x = 40.0f + (float) i * 85.0f * std::pow (0.94f, (float) i);
        g.setColour (Colour (0x0cffffff));
        g.drawLine (x, 0.0f, x, (float) height, 2.0f);
    }
    for (int s = 0; s < 6; ++s)
    {
        const float y = 30.0f + (float) s * 43.0f;
        g.setColour (Colour (0x08ffffff));
        g.drawLine (0.0f, y, (float) width, y, 0.6f + 0.25f * (float) s);
    }
    addGrain (image, image.getBounds(), 0.04f, 21u, false);

    g.setColour (Colour (0xff0a0a0b));
    g.drawHorizontalLine (0, 0.0f, (float) width);
    g.setColour (Colour (0x20ffffff));
    g.drawHorizontalLine (1, 0.0f, (float) width);
    g.setColour (Colour (0xff0a0a0b));
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);
    return image;
}

Typeface::Ptr loadTypefaceFile (const File& file)
{
    MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return nullptr;
    return Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
} // namespace

int main (int argc, char* argv[])
{
    ScopedJuceInitialiser_GUI gui;

    if (argc < 2)
    {
        std::cerr << "usage: fretwerk-artwork OUTPUT_DIR [BOLD_FONT.ttf]\n";
        return 2;
    }

    const File outDir = File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    regularTypeface = loadTypefaceFile (outDir.getSiblingFile ("fonts").getChildFile ("OpenSans-Regular.ttf"));
    if (argc > 2)
        boldTypeface = loadTypefaceFile (File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (regularTypeface == nullptr)
    {
        std::cerr << "the regular font must sit in ../fonts next to the output folder\n";
        return 1;
    }

    bool ok = true;
    ok &= writePng (drawPanel(), outDir.getChildFile ("panel.png"));
    ok &= writePng (drawGamePicture(), outDir.getChildFile ("game.png"));
    ok &= writePng (drawKnob(), outDir.getChildFile ("knob.png"));
    ok &= writePng (drawSwitch (false), outDir.getChildFile ("switch_off.png"));
    ok &= writePng (drawSwitch (true), outDir.getChildFile ("switch_on.png"));
    ok &= writePng (drawComboBar (150), outDir.getChildFile ("combo_short.png"));
    ok &= writePng (drawComboBar (200), outDir.getChildFile ("combo_long.png"));
    ok &= writePng (drawChainStrip(), outDir.getChildFile ("chain_strip.png"));
    for (int i = 0; i <= 10; ++i)
        ok &= writePng (drawMeter (i), outDir.getChildFile ("meter_" + String (i).paddedLeft ('0', 2) + ".png"));

    const auto designs = pedalDesigns();
    for (int i = 0; i < (int) designs.size(); ++i)
    {
        const auto number = String (i).paddedLeft ('0', 2);
        ok &= writePng (drawPedal (designs[(size_t) i], i, false), outDir.getChildFile ("pedal_" + number + ".png"));
        ok &= writePng (drawPedal (designs[(size_t) i], i, true), outDir.getChildFile ("pedal_hot_" + number + ".png"));
    }
    return ok ? 0 : 1;
}
