// The fourteen motifs printed in the pedals' windows, each drawn in the pedal's ink, and the
// table that gives every pedal its colours, word, knobs and motif.

#include "Artwork.h"

#include <cmath>

using namespace juce;

namespace artwork
{
namespace
{
// Samples 161 points from the left to the right edge of r, centred vertically and rising for
// positive sine because y grows downwards; cycles 2 puts two full periods across the width, and
// the envelope, when given, scales the amplitude at each fraction t of the width.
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
        // i = 4 gives scale 0.48, a centre 30 + 96 = 126 units from the left and alpha 0.2; i = 0
        // is full size at 30.
        const float s = 1.0f - 0.13f * (float) i;
        const float cx = r.getX() + 30.0f + (float) i * 24.0f;
        Path pick;
        const float w = 30.0f * s, h = 36.0f * s;
        const float top = r.getCentreY() - h * 0.5f;
        // From the point at the bottom up the left flank, over the rounded top just above the
        // box's upper edge, and down the right flank.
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
        // Five copies of one two-cycle wave, each shifted 0.55 radians, fainter and 0.25 thinner,
        // from a 2-unit stroke down to 1.
        g.strokePath (sineWave (area, 2.0f, (float) i * 0.55f, r.getHeight() * 0.32f), PathStrokeType (2.0f - 0.25f * (float) i, PathStrokeType::curved, PathStrokeType::rounded));
    }
}

void motifPlate (Graphics& g, Rectangle<float> r, Colour ink)
{
    // The plate sits 26 in from the sides and 12 from top and bottom; springs reach it from
    // anchors 8 across and 4 in from each corner of r.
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
            // n is a perpendicular as long as the spring itself, so multiplying by 3 / |n| moves
            // each point exactly 3 units sideways, alternating sides; the last point (k = 8) gets
            // 0 and lands on the plate's corner.
            const Point<float> n (-(b - a).y, (b - a).x);
            const float side = (k % 2 == 0 ? 1.0f : -1.0f) * (k < 8 ? 3.0f / n.getDistanceFromOrigin() : 0.0f);
            spring.lineTo (p + n * side);
        }
        g.strokePath (spring, PathStrokeType (1.2f));
    }
    // Ripples spreading from where the sound strikes the plate.
    const auto c = plate.getCentre() + Point<float> (-12.0f, 0.0f);
    // Ellipses from 9 by 6 units up to 45 by 30, fading from 84 to 20 percent.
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
    // The smooth wave uses the same 1.5 cycles and 0.45 height as the steps, so the steps sit on
    // it.
    g.strokePath (sineWave (area, 1.5f, 0.0f, area.getHeight() * 0.45f), PathStrokeType (1.0f));
    Path steps;
    const int n = 18;
    for (int i = 0; i <= n; ++i)
    {
        const float t = (float) i / (float) n;
        // Quantised to thirds, seven levels from -1 to 1: at t = 1/18 the sine is 0.5, times 3
        // gives 1.5, which rounds away from zero to 2, so v = 2/3.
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
        // Each reel's centre sits half the window's height plus 4 in from its side, with a radius
        // of 0.38 of that height; six spokes, 60 degrees apart, run from 0.35 to 0.75 of the
        // radius.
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
    // 48 wide on the shell's bottom edge, narrowing to 36 at 9 units above it.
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
        // |cos(6πt)| peaks at t = 0, 1/6, ... 1, seven teeth with six notches between; the 0.6
        // power lifts values below 1, so the teeth are broad and the notches sharp.
        const float v = std::pow (std::abs (std::cos (t * 6.0f * MathConstants<float>::pi)), 0.6f);
        const float x = area.getX() + t * area.getWidth();
        const float y = area.getBottom() - v * area.getHeight();
        if (i == 0) response.startNewSubPath (x, y); else response.lineTo (x, y);
    }
    Path filled (response);
    // The copy is closed along the bottom edge to give the 25 percent fill under the curve.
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
    // The loop runs one grille height past the right edge, since each line's lower end lies one
    // height to the left of its upper end.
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
        // Three sliders 22 units apart, the first 22 right of the grille.
        const float x = grille.getRight() + 22.0f + (float) i * 22.0f;
        g.drawLine (x, grille.getY() + 2.0f, x, grille.getBottom() - 2.0f, 1.6f);
        // Positions are fractions of the travel from the bottom: 0.7 puts the knob's centre at
        // bottom - 2 - 0.7 × (height - 4).
        const float y = grille.getBottom() - 2.0f - positions[i] * (grille.getHeight() - 4.0f);
        g.fillRoundedRectangle (x - 6.0f, y - 3.0f, 12.0f, 6.0f, 1.5f);
    }
}

void motifImpulse (Graphics& g, Rectangle<float> r, Colour ink)
{
    // One spike and the room's answer: a decaying, ringing tail.
    const auto area = r.reduced (14.0f, 8.0f);
    // The baseline sits 10 above the bottom; the spike rises from it 10 in from the left up to the
    // top of the area.
    const float base = area.getBottom() - 10.0f;
    g.setColour (ink);
    g.drawLine (area.getX(), base, area.getRight(), base, 1.2f);
    g.drawLine (area.getX() + 10.0f, base, area.getX() + 10.0f, area.getY(), 3.0f);
    Random random (3);
    for (float x = area.getX() + 18.0f; x < area.getRight(); x += 3.0f)
    {
        const float t = (x - area.getX()) / area.getWidth();
        // Bar heights decay as exp(-3.4t) times a random 0.35 to 1 from seed 3, the same on every
        // run: halfway across, exp(-1.7) is about 0.18 of the height less 14.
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
    // Two rails 16 apart, with five rungs spread evenly from 4 below the top to 4 above the
    // bottom.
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
        // f = 1 at t = 0.62, the resonance: there mag equals q = 5, 5^0.75 is about 3.34 and 0.42
        // × 3.34 - 0.02 is clamped to 1; at t = 0, mag is 1 and v is 0.40; far past the peak, mag
        // falls like 1/f² and v clamps to 0.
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
    // Cone and dust cap sit 20 left of centre to leave room for the arcs on the right.
    g.drawEllipse (Rectangle<float> (44.0f, 44.0f).withCentre (c), 2.0f);
    g.drawEllipse (Rectangle<float> (26.0f, 26.0f).withCentre (c), 1.6f);
    g.fillEllipse (Rectangle<float> (10.0f, 10.0f).withCentre (c));
    for (int i = 1; i <= 3; ++i)
    {
        Path arc;
        const float rr = 26.0f + (float) i * 9.0f;
        // Arc angles run clockwise from twelve o'clock, so 0.55 to 2.6 radians is the right-hand
        // side; radii 35, 44 and 53, fading to 34 percent.
        arc.addCentredArc (c.x, c.y, rr, rr, 0.0f, 0.55f, 2.6f, true);
        g.setColour (ink.withMultipliedAlpha (1.0f - 0.22f * (float) i));
        g.strokePath (arc, PathStrokeType (2.0f, PathStrokeType::curved, PathStrokeType::rounded));
    }
    Path loop;
    // The loop runs from 3.5 to 5.9 radians on a 34 by 30 ellipse, from just past the bottom up
    // the left side towards the top, and the arrowhead is placed at its end point.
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
    // Eight cells, open where the pattern is 1: five open and three shut.
    const float pattern[] = { 1, 1, 0, 1, 0, 1, 1, 0 };
    const float cellW = area.getWidth() / 8.0f;
    for (int i = 0; i < 8; ++i)
    {
        // Two units are trimmed off each side of a cell, leaving gaps between neighbours.
        const auto cell = Rectangle<float> (area.getX() + (float) i * cellW, area.getY(), cellW, area.getHeight()).reduced (2.0f, 0.0f);
        // Open cells get a shaded background and two cycles of wave; shut cells only a flat line
        // at mid-height.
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
                // The second pass shifts every centre 0.07 to the right and is drawn fainter and
                // thinner, showing where the formants glide to.
                const float c = centres[k] + (pass == 0 ? 0.0f : 0.07f);
                // Each hump is 1 / (1 + ((t - c) / 0.05)²): full height at its centre, half at
                // 0.05 away; heights are 1, 0.78 and 0.56, and jmax keeps the tallest at each t,
                // so overlaps show only the upper outline.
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
    // side -1 and 1 mirror one bell to the left and right of the spindle; each reaches from 5 to
    // 46 units out and flares to 36 tall at its mouth.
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
        // Two 1.4-radian arcs on a 56 by 30 ellipse, one over the left side towards the top and
        // one over the right side towards the bottom; their arrowheads point right and left.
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
    // t^1.6 is silent at the left and reaches half height only about 65 percent of the way across.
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
    // The same envelope and 0.48 height as the outlines, so the nine-cycle wave's peaks touch
    // them.
    g.strokePath (sineWave (area, 9.0f, 0.0f, area.getHeight() * 0.48f, envelope), PathStrokeType (1.8f, PathStrokeType::curved, PathStrokeType::rounded));
}
} // namespace

std::vector<PedalDesign> pedalDesigns()
{
    // A design's position in this list is its picture index; body and ink are ARGB, and only the
    // first and the thirteenth carry the mini toggle.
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
} // namespace artwork
