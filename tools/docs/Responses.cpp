// Measured frequency responses of the pedals that act as filters, drawn as PNG plots.
// Each curve comes from the gadget itself: a small impulse after a second and a half of
// silence (so every smoother has settled), then a direct Fourier sum of the answer.

#include "Drawing.h"

#include "editor/CustomLookAndFeel.h"
#include "gadgets/GadgetSlot.h"

#include <cmath>
#include <complex>
#include <iostream>
#include <limits>
#include <optional>
#include <vector>

using namespace juce;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int responseLength = 65536;          // 1.5 s: every curve below has died away by then
constexpr double lowest = 20.0, highest = 20000.0;
constexpr int numFrequencies = 1200;     // fine enough to draw every tooth of the comb

struct Curve
{
    String label;
    std::array<float, 4> controls;
};

struct Plot
{
    String fileName, title;
    int algorithm;           // the gadget's place in a slot
    float impulseHeight;     // full scale for linear pedals; small where diodes must stay linear
    float floorDb;           // the lowest level worth a place on the scale (see DbScale)
    std::vector<Curve> curves;
};

// Below this the measurement is rounding noise: the floor of every plot.
constexpr float measuredFloorDb = -120.0f;

double frequencyAt (int i)
{
    return lowest * std::pow (highest / lowest, i / (double) (numFrequencies - 1));
}

std::vector<float> impulseResponse (Gadgets& gadget, const Curve& curve, float impulseHeight)
{
    const auto& c = curve.controls;
    gadget.setParameters (c[0], c[1], c[2], c[3], 0);
    gadget.prepare (sampleRate, blockSize);
    gadget.reset();

    std::vector<float> left (blockSize), right (blockSize), response;
    const int settleBlocks = (int) (1.5 * sampleRate) / blockSize;
    for (int b = 0; b < settleBlocks; ++b)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        gadget.process (left.data(), right.data(), blockSize, 120.0f);
    }

    for (int b = 0; b * blockSize < responseLength; ++b)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        if (b == 0)
            left[0] = right[0] = impulseHeight;
        gadget.process (left.data(), right.data(), blockSize, 120.0f);
        for (auto v : left)
            response.push_back (v / impulseHeight);
    }
    return response;
}

// Gain in dB at each plotted frequency; a rotating phasor keeps the sum cheap.
std::vector<float> magnitudesDb (const std::vector<float>& response)
{
    std::vector<float> db;
    for (int i = 0; i < numFrequencies; ++i)
    {
        const double w = 2.0 * MathConstants<double>::pi * frequencyAt (i) / sampleRate;
        const std::complex<double> step (std::cos (w), -std::sin (w));
        std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);
        for (size_t n = 0; n < response.size(); ++n)
        {
            sum += (double) response[n] * phasor;
            phasor *= step;
            if ((n & 1023) == 1023)
                phasor /= std::abs (phasor);   // keeps rounding from shrinking the phasor
        }
        db.push_back ((float) std::max (20.0 * std::log10 (std::abs (sum)), (double) measuredFloorDb));
    }
    return db;
}

String frequencyText (double f)
{
    return f >= 1000.0 ? String (f / 1000.0) + "k" : String ((int) f);
}

// The level of a curve at the plotted frequency nearest to f.
float levelAt (const std::vector<float>& db, double f)
{
    return db[(size_t) roundToInt ((numFrequencies - 1) * std::log (f / lowest) / std::log (highest / lowest))];
}

// A level as the guide writes it: a sign before a rise, one decimal, no "-0.0".
String dbText (float db)
{
    const float tenths = std::round (db * 10.0f) / 10.0f;
    return (tenths > 0.0f ? "+" : "") + String (tenths == 0.0f ? 0.0f : tenths, 1);
}

// The plot, or nothing when a curve leaves the scale (said on standard error): a curve cut off at
// the top or the bottom would show a level the pedal does not have.
std::optional<Image> drawPlot (const Plot& plot, const std::vector<std::vector<float>>& curvesDb, const DocsDrawing::DbScale& scale,
                               const Font& font)
{
    for (size_t c = 0; c < curvesDb.size(); ++c)
        for (int i = 0; i < numFrequencies; ++i)
            if (const float db = curvesDb[c][(size_t) i]; ! scale.shows (db))
            {
                std::cerr << "fretwerk-docs: " << plot.fileName << ": \"" << plot.curves[c].label << "\" reaches "
                          << String (db, 2) << " dB at " << roundToInt (frequencyAt (i)) << " Hz, outside the plotted "
                          << dbText (scale.top) << " to " << dbText (scale.bottom) << " dB\n";
                return {};
            }

    const int width = 760, height = 380;
    const Rectangle<float> area (58.0f, 38.0f, (float) width - 58.0f - 18.0f, (float) height - 38.0f - 42.0f);

    auto xOf = [&] (double f) { return area.getX() + area.getWidth() * (float) (std::log (f / lowest) / std::log (highest / lowest)); };
    auto yOf = [&] (float db) { return area.getY() + area.getHeight() * (scale.top - db) / (scale.top - scale.bottom); };

    Image image (Image::RGB, width, height, true);
    Graphics g (image);
    g.fillAll (Colours::white);
    g.setFont (font.withHeight (13.0f));

    for (double decade = 10.0; decade <= highest; decade *= 10.0)
        for (int m = 1; m < 10; ++m)
        {
            const double f = decade * m;
            if (f < lowest || f > highest)
                continue;
            const bool labelled = m == 1 || m == 2 || m == 5;
            g.setColour (Colour (labelled ? 0xffc8c8c8 : 0xffe8e8e8));
            g.drawVerticalLine (roundToInt (xOf (f)), area.getY(), area.getBottom());
            if (labelled)
            {
                g.setColour (Colours::black);
                g.drawText (frequencyText (f), Rectangle<float> (xOf (f) - 20.0f, area.getBottom() + 4.0f, 40.0f, 16.0f),
                            Justification::centred, false);
            }
        }
    for (float db = scale.top; db >= scale.bottom - 0.01f; db -= scale.step)
    {
        g.setColour (Colour (std::abs (db) < 0.01f ? 0xff909090 : 0xffc8c8c8));
        g.drawHorizontalLine (roundToInt (yOf (db)), area.getX(), area.getRight());
        g.setColour (Colours::black);
        g.drawText (String (roundToInt (db)), Rectangle<float> (area.getX() - 44.0f, yOf (db) - 8.0f, 38.0f, 16.0f),
                    Justification::centredRight, false);
    }
    g.setColour (Colours::black);
    g.drawRect (area, 1.0f);
    g.drawText ("frequency (Hz)", Rectangle<float> (area.getX(), (float) height - 20.0f, area.getWidth(), 16.0f),
                Justification::centred, false);
    g.drawText ("dB", Rectangle<float> (4.0f, area.getY() - 24.0f, 40.0f, 16.0f), Justification::centredLeft, false);
    g.setFont (font.withHeight (16.0f));
    g.drawText (plot.title, Rectangle<float> (area.getX(), 8.0f, area.getWidth(), 22.0f), Justification::centred, false);

    {
        Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (area.toNearestInt());
        for (size_t c = 0; c < curvesDb.size(); ++c)
        {
            Path path;
            for (int i = 0; i < numFrequencies; ++i)
            {
                const Point<float> p (xOf (frequencyAt (i)), yOf (curvesDb[c][(size_t) i]));
                if (i == 0)
                    path.startNewSubPath (p);
                else
                    path.lineTo (p);
            }
            g.setColour (DocsDrawing::curveColour (c));
            g.strokePath (path, PathStrokeType (2.0f));
        }
    }

    // The legend goes in the corner that the fewest points of the curves pass through (the
    // first of lower left, lower right, upper left, upper right when several are free).
    StringArray labels;
    for (const auto& c : plot.curves)
        labels.add (c.label);
    DocsDrawing::LegendLayout best { 13.0f, 17.0f, 28.0f, false };
    int fewest = std::numeric_limits<int>::max();
    for (const bool atTop : { false, true })
        for (const bool atRight : { false, true })
        {
            const DocsDrawing::LegendLayout layout { 13.0f, 17.0f, 28.0f, atRight, atTop };
            const auto box = DocsDrawing::legendBounds (area, labels, font, layout).expanded (4.0f);
            int inside = 0;
            for (const auto& curve : curvesDb)
                for (int i = 0; i < numFrequencies; ++i)
                    inside += box.contains (xOf (frequencyAt (i)), yOf (curve[(size_t) i])) ? 1 : 0;
            if (inside < fewest)
            {
                fewest = inside;
                best = layout;
            }
        }
    DocsDrawing::drawLegend (g, area, labels, font, best);
    return image;
}

// Knob positions are given as the window shows them, 0 to 1 (0.5 is the middle).
const std::vector<Plot>& plots()
{
    static const std::vector<Plot> list {
        { "response-tone-stack", "Vaduzavadura RA (tone stack): Bass / Medium / Treble", 11, 1.0f, measuredFloorDb,
          { { "all at the middle (0.5 / 0.5 / 0.5)", { 0.5f, 0.5f, 0.5f, 0.0f } },
            { "scooped (1 / 0 / 1)", { 1.0f, 0.0f, 1.0f, 0.0f } },
            { "middle only (0 / 1 / 0)", { 0.0f, 1.0f, 0.0f, 0.0f } },
            { "bright (0.5 / 0.5 / 1)", { 0.5f, 0.5f, 1.0f, 0.0f } },
            { "dark (0.5 / 0.5 / 0)", { 0.5f, 0.5f, 0.0f, 0.0f } } } },
        { "response-ladder", "Zeverodaz (diode ladder), LFO 0, Env 0.5", 3, 0.01f, -72.0f,
          { { "Cutoff 0.25, Reson 0.5", { 0.25f, 0.5f, 0.0f, 0.5f } },
            { "Cutoff 0.5, Reson 0.5", { 0.5f, 0.5f, 0.0f, 0.5f } },
            { "Cutoff 0.75, Reson 0.5", { 0.75f, 0.5f, 0.0f, 0.5f } },
            { "Cutoff 0.5, Reson 0", { 0.5f, 0.0f, 0.0f, 0.5f } },
            { "Cutoff 0.5, Reson 0.85", { 0.5f, 0.85f, 0.0f, 0.5f } } } },
        { "response-formant", "Vozid Ezuzo Zoved (formant filter), LFO 0, Env 0.5", 10, 1.0f, measuredFloorDb,
          { { "Course 0, Reson 0.5", { 0.0f, 0.5f, 0.0f, 0.5f } },
            { "Course 0.5, Reson 0.5", { 0.5f, 0.5f, 0.0f, 0.5f } },
            { "Course 1, Reson 0.5", { 1.0f, 0.5f, 0.0f, 0.5f } },
            { "Course 0, Reson 1", { 0.0f, 1.0f, 0.0f, 0.5f } } } },
        { "response-comb", "Rureroveza (comb filter), Delay 0.9, LFO 0, Env 0.5", 0, 1.0f, measuredFloorDb,
          { { "Feedback 0 (notches)", { 0.9f, 0.0f, 0.0f, 0.5f } },
            { "Feedback 0.5 (flat)", { 0.9f, 0.5f, 0.0f, 0.5f } },
            { "Feedback 0.9 (peaks)", { 0.9f, 0.9f, 0.0f, 0.5f } } } },
        { "response-phaser", "Rozur Arizoz (phaser) standing still: Amount 0", 5, 1.0f, measuredFloorDb,
          { { "Feedback 0", { 0.0f, 0.5f, 0.0f, 0.0f } },
            { "Feedback 0.5", { 0.0f, 0.5f, 0.5f, 0.0f } },
            { "Feedback 1", { 0.0f, 0.5f, 1.0f, 0.0f } } } },
    };
    return list;
}
} // namespace

int makeResponses (const File& outputFolder)
{
    if (! DocsDrawing::makeOutputFolder (outputFolder))
        return 1;

    CustomLookAndFeel look;
    const auto font = look.getPanelFont (true);
    GadgetSlot slot;
    bool ok = true;
    for (const auto& plot : plots())
    {
        // The figures the guide quotes, as measured here, so that make docs shows them.
        auto& gadget = slot.getGadget (plot.algorithm);
        std::vector<std::vector<float>> curves;
        for (const auto& curve : plot.curves)
        {
            curves.push_back (magnitudesDb (impulseResponse (gadget, curve, plot.impulseHeight)));
            const auto& db = curves.back();
            const auto [low, high] = std::minmax_element (db.begin(), db.end());
            std::cout << plot.fileName << ": " << curve.label << ": peak " << dbText (*high) << " dB at "
                      << roundToInt (frequencyAt ((int) (high - db.begin()))) << " Hz, lowest " << dbText (*low) << " dB at "
                      << roundToInt (frequencyAt ((int) (low - db.begin()))) << " Hz; 100 Hz " << dbText (levelAt (db, 100.0))
                      << " dB, 1 kHz " << dbText (levelAt (db, 1000.0)) << " dB, 10 kHz " << dbText (levelAt (db, 10000.0)) << " dB\n";
        }

        const auto scale = DocsDrawing::DbScale::fitting (curves, plot.floorDb);
        std::cout << plot.fileName << ": scale " << roundToInt (scale.top) << " to " << roundToInt (scale.bottom) << " dB, grid "
                  << roundToInt (scale.step) << " dB" << (scale.curvesFallThrough ? ", lower levels fall through the bottom" : "") << "\n";
        const auto image = drawPlot (plot, curves, scale, font);
        ok = image && DocsDrawing::writeImage (*image, outputFolder.getChildFile (plot.fileName + ".png")) && ok;
    }
    return ok ? 0 : 1;
}
