// One stomp box per picture, in its normal and its hot finish: the enclosure, the small
// hardware on it (screws, knobs, LED, toggle, footswitch, jacks), its lettering and motif.

#include "Artwork.h"

#include <cmath>

using namespace juce;

namespace artwork
{
namespace
{
void drawScrew (Graphics& g, Point<float> c, float r, float angle)
{
    // The head is lit from the top left. The slot runs 0.7 r each side of the centre along angle,
    // and a thin light copy offset by (0.6, 0.8) gives its lower edge a highlight.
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
    // The shadow is drawn first so the skirt and ridges cover its inner part.
    Path round;
    round.addEllipse (Rectangle<float> (2 * r, 2 * r).withCentre (c));
    softShadow (g, round, Colour (0x90000000), 5, { 2, 3 });

    g.setColour (Colour (0xff0c0c0c));
    g.fillEllipse (Rectangle<float> (2 * r + 4, 2 * r + 4).withCentre (c));
    const int ridges = 36;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = MathConstants<float>::twoPi * (float) i / (float) ridges;
        // lit peaks at 1 where a = -2.3 rad (about -132 degrees), which with y down points up and
        // to the left. Ridges facing that way are drawn lightest, the opposite side darkest,
        // blending at most 0.8 toward the light grey.
        const float lit = 0.5f + 0.5f * std::cos (a + 2.3f);
        g.setColour (Colour (0xff1a1a1a).interpolatedWith (Colour (0xff6a6a6a), lit * 0.8f));
        // The 36 ridges sit 10 degrees apart and run from 0.78 r to the rim.
        g.drawLine ({ c + Point<float> (std::cos (a), std::sin (a)) * (r * 0.78f), c + Point<float> (std::cos (a), std::sin (a)) * r }, 1.2f);
    }
    const float capR = r * 0.74f;
    // The cap's radius of 0.74 r keeps it just inside the ridges' inner ends. The hot finish only
    // warms the cap's lit corner.
    g.setGradientFill (ColourGradient (Colour (hot ? 0xff4a3a30 : 0xff4a4a4e), c.x - capR, c.y - capR,
                                       Colour (0xff0e0e10), c.x + capR, c.y + capR, false));
    g.fillEllipse (Rectangle<float> (2 * capR, 2 * capR).withCentre (c));
    g.setColour (Colour (0x40ffffff));
    g.drawEllipse (Rectangle<float> (2 * capR - 1, 2 * capR - 1).withCentre (c), 0.8f);
    const Point<float> d (std::cos (angle), std::sin (angle));
    g.setColour (Colours::white);
    // The pointer runs from a quarter to 0.95 of the cap radius. An angle of 0 points right, and
    // angles grow clockwise on screen.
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
        // Six halo discs from 46 px down to 16 px, each at 7% alpha, overlap toward the centre, so
        // the glow thickens near the lens.
        for (int i = 6; i > 0; --i)
        {
            g.setColour (colour.withAlpha (0.07f));
            g.fillEllipse (Rectangle<float> (10.0f + (float) i * 6.0f, 10.0f + (float) i * 6.0f).withCentre (c));
        }
        g.setGradientFill (ColourGradient (Colours::white, c.x - 1, c.y - 1, colour, c.x + 5, c.y + 5, true));
    }
    else
    {
        // When unlit, the lens keeps the LED's hue but is darkened, so an off LED still shows its
        // colour.
        g.setGradientFill (ColourGradient (colour.darker (1.2f), c.x - 1, c.y - 1, colour.darker (3.0f), c.x + 5, c.y + 5, true));
    }
    g.fillEllipse (Rectangle<float> (9.0f, 9.0f).withCentre (c));
    g.setColour (Colour (0xb0ffffff));
    g.fillEllipse (Rectangle<float> (3.0f, 2.0f).withCentre (c + Point<float> (-1.5f, -2.0f)));
}

void drawFootswitch (Graphics& g, Point<float> c)
{
    Path nut;
    // A hexagonal nut of radius 16, turned by π/6. Its shadow is drawn before it, and a 22 px dark
    // ring and a 19 px domed cap are laid on top.
    nut.addPolygon (c, 6, 16.0f, MathConstants<float>::pi / 6.0f);
    softShadow (g, nut, Colour (0xa0000000), 6, { 2, 4 });
    g.setGradientFill (ColourGradient (Colour (0xfff2f2f2), c.x - 14, c.y - 14, Colour (0xff6e6e70), c.x + 14, c.y + 14, false));
    g.fillPath (nut);
    g.setColour (Colour (0x80000000));
    g.strokePath (nut, PathStrokeType (0.8f));

    g.setColour (Colour (0xff3a3a3c));
    g.fillEllipse (Rectangle<float> (22.0f, 22.0f).withCentre (c));
    // The radial cap gradient is centred up and to the left of the middle, with a pale grey stop
    // halfway out, for a domed look.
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
    // The grooves run every 3 px, starting 3 below the top, while more than 2 px remain above the
    // bottom. A 24 px jack gets 7 grooves, at offsets 3 to 21. y is truncated to whole rows.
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
    // The lever is 4.4 × 15 and rises straight up from the bushing centre. It is shaded across its
    // width, lighter on the right.
    lever.addRoundedRectangle (c.x - 2.2f, c.y - 15.0f, 4.4f, 15.0f, 2.2f);
    g.setGradientFill (ColourGradient (Colour (0xff8a8a8a), c.x - 2, 0, Colour (0xfffafafa), c.x + 2, 0, false));
    g.fillPath (lever);
}

void drawFlames (Graphics& g, Rectangle<float> face, uint32 seed)
{
    // A seeded Random gives the same flames on every run. Both layers draw from it, so the inner
    // layer continues the outer layer's sequence.
    Random random ((int64) seed);
    for (int layer = 0; layer < 2; ++layer)
    {
        Path flames;
        // The base sits 4 px below the face and the path begins and ends 4 px outside its sides,
        // so the flat base lies outside the face clip set by the caller.
        const float baseY = face.getBottom() + 4.0f;
        const int tongues = 7;
        // Seven tongues are spaced w = width / 6 apart, about 31.7 on a 190 px face. The first
        // starts half a step left of the face and the last ends half a step past its right side.
        const float w = face.getWidth() / (float) (tongues - 1);
        flames.startNewSubPath (face.getX() - 4.0f, baseY);
        for (int i = 0; i < tongues; ++i)
        {
            const float x = face.getX() + (float) i * w - w * 0.5f;
            // The random factor 0.55 to 1.15 gives outer tongues of 63 to 132 px and inner ones of
            // 41 to 86 px. The inner layer is drawn second, over the outer one.
            const float height = (layer == 0 ? 115.0f : 75.0f) * (0.55f + 0.6f * random.nextFloat());
            const float lean = 10.0f + 8.0f * random.nextFloat();
            const float tipX = x + w * 0.5f + lean;
            const float tipY = baseY - height;
            // Each tongue curves up to a tip leaning 10 to 18 px right of its centre, then back
            // down to 18% of its height at x + w, where the next tongue starts.
            flames.quadraticTo (x + w * 0.15f, baseY - height * 0.5f, tipX, tipY);
            flames.quadraticTo (x + w * 0.55f, baseY - height * 0.45f, x + w, baseY - height * 0.18f);
        }
        flames.lineTo (face.getRight() + 4.0f, baseY);
        flames.closeSubPath();

        const auto colour = layer == 0 ? Palette::flameOuter : Palette::flameInner;
        // The fill runs from the layer colour at the base to a brighter, slightly translucent copy
        // 120 px higher.
        g.setGradientFill (ColourGradient (colour, 0.0f, baseY, colour.withAlpha (layer == 0 ? 0.85f : 0.95f).brighter (0.2f), 0.0f, baseY - 120.0f, false));
        g.fillPath (flames);
        g.setColour (Colour (0x70b31208));
        g.strokePath (flames, PathStrokeType (1.2f));
    }
}
} // namespace

Image drawPedal (const PedalDesign& design, int index, bool hot)
{
    auto image = newPicture (369, 282);
    Graphics g (image);
    inPictureUnits (g);

    // The body spans x 82 to 282 and y 12 to 248. The face inset by 5 px spans 87 to 277 and 17 to
    // 243, and that 5 px ring is what shows as side walls.
    const Rectangle<float> body (82.0f, 12.0f, 200.0f, 236.0f);
    const auto face = body.reduced (5.0f);
    Path bodyPath;
    bodyPath.addRoundedRectangle (body, 14.0f);

    // Jacks on both sides, behind the enclosure.
    drawJack (g, { body.getX() - 11.0f, 52.0f, 14.0f, 24.0f });
    // Both jacks are drawn before the enclosure so it covers their inner 3 px: the left one spans
    // x 71 to 85, this right one 279 to 293.
    drawJack (g, { body.getRight() - 3.0f, 52.0f, 14.0f, 24.0f });

    // The box standing on the panel: a soft shadow, or for the hot finish a glow.
    if (hot)
    {
        // The hot finish layers a wide orange halo with no offset under a tighter dark drop
        // shadow.
        softShadow (g, bodyPath, Colour (0xe0ff5a10), 28, { 0, 0 });
        softShadow (g, bodyPath, Colour (0x80000000), 10, { 4, 8 });
    }
    else
    {
        softShadow (g, bodyPath, Colour (0xa0000000), 14, { 5, 10 });
    }

    // Enclosure: the side walls are the darker outer ring; the top face is lit from above.
    const Colour base (design.body);
    // The hot finish takes its colours from the palette and ignores design.body.
    if (hot)
        g.setGradientFill (ColourGradient (Palette::hotTop.darker (0.5f), 0, body.getY(), Palette::hotBottom.darker (0.8f), 0, body.getBottom(), false));
    else
        g.setGradientFill (ColourGradient (base.darker (0.35f), 0, body.getY(), base.darker (0.9f), 0, body.getBottom(), false));
    g.fillPath (bodyPath);

    Path facePath;
    facePath.addRoundedRectangle (face, 11.0f);
    if (hot)
    {
        // The hot face is a radial gradient centred 60 px below the face top and reaching 40 px
        // past its bottom.
        ColourGradient glow (Palette::hotTop.brighter (0.25f), face.getCentreX(), face.getY() + 60.0f, Palette::hotBottom, face.getCentreX(), face.getBottom() + 40.0f, true);
        g.setGradientFill (glow);
    }
    else
    {
        ColourGradient satin (base.brighter (0.25f), 0, face.getY(), base.darker (0.15f), 0, face.getBottom(), false);
        // A stop at 12% keeps the upper face bright before it falls off toward the darker bottom.
        satin.addColour (0.12, base.brighter (0.12f));
        g.setGradientFill (satin);
    }
    g.fillPath (facePath);

    if (hot)
    {
        // The save state restores the clip at the block's end, so only the flames are confined to
        // the face.
        Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (facePath);
        drawFlames (g, face, 1000u + (uint32) index);
    }

    // Bevel: light along the top and left edges, shade along the bottom and right.
    g.setGradientFill (ColourGradient (Colour (0x90ffffff), face.getX(), face.getY(), Colour (0x00ffffff), face.getX() + 40.0f, face.getY() + 40.0f, false));
    // Two strokes of the face outline form the bevel: white fading out within 40 px of the
    // top-left corner, and black building up over the last 60 px toward the bottom right. The body
    // outline follows.
    g.strokePath (facePath, PathStrokeType (1.6f));
    g.setGradientFill (ColourGradient (Colour (0x00000000), face.getRight() - 60.0f, face.getBottom() - 60.0f, Colour (0x90000000), face.getRight(), face.getBottom(), false));
    g.strokePath (facePath, PathStrokeType (1.6f));
    g.setColour (Colour (0x60000000));
    g.strokePath (bodyPath, PathStrokeType (1.0f));

    // The hot finish uses one fixed light ink whatever design.ink holds.
    const Colour ink = hot ? Colour (0xfffff4d6) : Colour (design.ink);

    // Screws in the corners.
    Random screwTurn ((int64) (200 + index));
    // The screw seed 200 + index and the knob seed 100 + index depend only on index, not on hot,
    // so both finishes show the same slots and knob settings. Each screw sits 10 px in from a face
    // corner and takes a slot angle of 0 to 3 rad.
    for (auto p : { face.getTopLeft() + Point<float> (10, 10), face.getTopRight() + Point<float> (-10, 10),
                    face.getBottomLeft() + Point<float> (10, -10), face.getBottomRight() + Point<float> (-10, -10) })
        drawScrew (g, p, 4.0f, screwTurn.nextFloat() * 3.0f);

    // Status LED, lit on the hot pedal.
    drawLed (g, { face.getCentreX(), face.getY() + 16.0f }, hot, hot ? Colour (0xffff7a1a) : Colour (0xffe0201a));

    // When present, the toggle sits in the top-right area, 34 px in from the face's right edge.
    if (design.toggle)
        drawMiniToggle (g, { face.getRight() - 34.0f, face.getY() + 22.0f });

    // Knobs, each left at its own setting.
    Random knobTurn ((int64) (100 + index));
    // A four-knob row uses radius 13 instead of 15 so the knobs fit across the face.
    const float knobR = design.knobs == 4 ? 13.0f : 15.0f;
    for (int k = 0; k < design.knobs; ++k)
    {
        // The knobs divide the face evenly. Three knobs on the 190 px face land at x = 134.5, 182
        // and 229.5, all at y = 69.
        const float x = face.getX() + face.getWidth() * (float) (k + 1) / (float) (design.knobs + 1);
        // The pointer angle spans π·0.85 to π·2.15, about 153 to 387 degrees.
        const float angle = MathConstants<float>::pi * (0.85f + 1.3f * knobTurn.nextFloat());
        drawPedalKnob (g, { x, face.getY() + 52.0f }, knobR, angle, hot);
    }

    // The printed window with the motif.
    const Rectangle<float> window (face.getX() + 12.0f, face.getY() + 78.0f, face.getWidth() - 24.0f, 80.0f);
    // The window starts 78 px below the face top and is 80 px tall. It gets a faint ink tint,
    // stronger on the hot finish, then an ink outline.
    g.setColour (ink.withMultipliedAlpha (hot ? 0.18f : 0.12f));
    g.fillRoundedRectangle (window, 6.0f);
    g.setColour (ink);
    g.drawRoundedRectangle (window, 6.0f, 1.4f);
    {
        Graphics::ScopedSaveState state (g);
        // The motif is clipped 2 px inside the window, rounded to whole pixels, and the clip is
        // lifted when the block ends.
        g.reduceClipRegion (window.reduced (2.0f).toNearestInt());
        design.motif (g, window, ink);
    }

    // Lettering; on the hot finish it gets a dark edge so it reads over the flames.
    const Rectangle<float> wordArea (face.getX(), window.getBottom() + 3.0f, face.getWidth(), 20.0f);
    // The word and the brand name sit in stacked bands 3 and 21 px below the window.
    const Rectangle<float> brandArea (face.getX(), window.getBottom() + 21.0f, face.getWidth(), 10.0f);
    if (hot)
    {
        GlyphArrangement glyphs;
        // A maximum of one line forces each string onto a single line within its band.
        glyphs.addFittedText (boldFont (17.0f, 0.12f), design.word, wordArea.getX(), wordArea.getY(), wordArea.getWidth(), wordArea.getHeight(), Justification::centred, 1);
        glyphs.addFittedText (boldFont (9.5f, 0.35f), "FRETWERK", brandArea.getX(), brandArea.getY(), brandArea.getWidth(), brandArea.getHeight(), Justification::centred, 1);
        Path letters;
        glyphs.createPath (letters);
        g.setColour (Colour (0xc05a0a04));
        // The dark outline is stroked first and the ink fill goes on top, so only the outer half
        // of the 2.6 px stroke shows as an edge.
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

    // The footswitch sits 22 px above the face bottom. The grain after it is applied last, so it
    // also covers the hardware and lettering inside the body rectangle.
    drawFootswitch (g, { face.getCentreX(), face.getBottom() - 22.0f });

    // Powder-coat grain on the enclosure only.
    addGrain (image, body.toNearestInt(), hot ? 0.05f : 0.06f, 300u + (uint32) index, false);
    return image;
}
} // namespace artwork
