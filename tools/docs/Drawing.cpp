/*
 * Writes the documentation pictures to disk and draws their shared parts: numbered callout badges
 * and frames in one orange, a palette of five curve colours, a legend in a corner of a plot, and a
 * dB scale fitted to the curves. drawLegend works out its box through legendBounds, so a caller
 * that tests a corner with legendBounds gets exactly the box that is drawn there. Failures are
 * said on standard error and returned as false.
 */
#include "Drawing.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace
{
const juce::Colour calloutColour (0xffe8421a);   // reads on the dark bands and the grey middle
const juce::Colour curveColours[] = { juce::Colour (0xff1f5fa8), juce::Colour (0xffd9541e), juce::Colour (0xff2e9a4a),
                                      juce::Colour (0xff8a3fb0), juce::Colour (0xff6b6b6b) };
}

bool DocsDrawing::makeOutputFolder (const juce::File& folder)
{
    if (folder.createDirectory().wasOk())
        return true;
    std::cerr << "fretwerk-docs: cannot create " << folder.getFullPathName() << "\n";
    return false;
}

bool DocsDrawing::writeImage (const juce::Image& image, const juce::File& file)
{
    // A juce::FileOutputStream on an existing file writes on from its end, so the old picture is
    // removed first to be replaced rather than added to.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    // Photographs of the window go out as JPEG, which keeps them a fifth of the PNG size;
    // plots and anything else with flat colours stay PNG.
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
    // Only a .jpg extension picks JPEG; any other name, .jpeg included, is written as PNG.
    juce::ImageFileFormat& format = file.hasFileExtension ("jpg") ? static_cast<juce::ImageFileFormat&> (jpeg) : png;
    if (! stream.openedOk() || ! format.writeImageToStream (image, stream))
    {
        std::cerr << "fretwerk-docs: cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << "wrote " << file.getFileName() << "\n";
    return true;
}

void DocsDrawing::drawBadge (juce::Graphics& g, juce::Point<float> centre, int number, juce::Font font)
{
    const float radius = 11.0f;
    const auto circle = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    g.setColour (juce::Colours::white);
    // A white disc 1.5 px wider lies under the coloured one, leaving a ring that parts the badge
    // from the screenshot behind it.
    g.fillEllipse (circle.expanded (1.5f));
    g.setColour (calloutColour);
    g.fillEllipse (circle);
    g.setColour (juce::Colours::white);
    g.setFont (font.withHeight (15.0f).boldened());
    g.drawText (juce::String (number), circle, juce::Justification::centred, false);
}

void DocsDrawing::drawFrame (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (calloutColour);
    g.drawRoundedRectangle (area.toFloat(), 4.0f, 2.0f);
}

juce::Colour DocsDrawing::curveColour (size_t index)
{
    // The index wraps, so curve 7 gets the same colour as curve 2.
    return curveColours[index % 5];
}

juce::Rectangle<float> DocsDrawing::legendBounds (juce::Rectangle<float> area, const juce::StringArray& labels,
                                                  const juce::Font& font, LegendLayout layout)
{
    const auto text = font.withHeight (layout.fontHeight);
    float width = 0.0f;
    for (const auto& label : labels)
        width = std::max (width, text.getStringWidthFloat (label));
    // Rows plus 3 px of padding above and below; drawLegend starts its first row 3 px down to
    // match.
    const float height = layout.rowHeight * (float) labels.size() + 6.0f;
    // The box is the widest label plus 40 px for the sample line and margins, and sits 8 px in
    // from the chosen sides: at the right its x is right - width - 48, so its right edge lands at
    // right - 8.
    return { layout.atRight ? area.getRight() - width - 48.0f : area.getX() + 8.0f,
             layout.atTop ? area.getY() + 8.0f : area.getBottom() - 8.0f - height, width + 40.0f, height };
}

void DocsDrawing::drawLegend (juce::Graphics& g, juce::Rectangle<float> area, const juce::StringArray& labels,
                              const juce::Font& font, LegendLayout layout)
{
    using namespace juce;
    const auto legend = legendBounds (area, labels, font, layout);
    const float row = layout.rowHeight;
    // Recovers the widest label's width from the box, undoing the 40 px legendBounds added.
    const float width = legend.getWidth() - 40.0f;
    g.setFont (font.withHeight (layout.fontHeight));
    g.setColour (Colours::white.withAlpha (0.9f));
    g.fillRect (legend);
    g.setColour (Colour (0xffa0a0a0));
    g.drawRect (legend, 1.0f);
    for (int c = 0; c < labels.size(); ++c)
    {
        // The centre of row c: with rowHeight 17, row 1 centres at top + 3 + 17 + 8.5.
        const float y = legend.getY() + 3.0f + row * (float) c + row * 0.5f;
        g.setColour (curveColour ((size_t) c));
        g.drawLine (legend.getX() + 6.0f, y, legend.getX() + layout.lineEnd, y, 2.5f);
        g.setColour (Colours::black);
        g.drawText (labels[c], Rectangle<float> (legend.getX() + (layout.lineEnd + 6.0f), y - 8.0f, width + 4.0f, 16.0f),
                    Justification::centredLeft, false);
    }
}

DocsDrawing::DbScale DocsDrawing::DbScale::fitting (const std::vector<std::vector<float>>& curves, float floorDb)
{
    constexpr float margin = 0.5f;
    constexpr int mostSpaces = 10;
    float highest = -std::numeric_limits<float>::infinity(), lowest = std::numeric_limits<float>::infinity();
    for (const auto& curve : curves)
        for (auto db : curve)
        {
            highest = std::max (highest, db);
            lowest = std::min (lowest, db);
        }

    // The bottom is clamped to the floor once the half-dB margin below the lowest level would
    // cross it.
    const bool fallThrough = lowest - margin < floorDb;
    const float shownLowest = fallThrough ? floorDb : lowest - margin;
    DbScale scale {};
    // Doubles the step until at most ten spaces span the scale. For levels from -30 to +2 dB with
    // a floor of -120, step 3 gives 3 down to -33 (twelve spaces), so step 6 is taken: 6 down to
    // -36, seven spaces.
    for (float step = 3.0f;; step *= 2.0f)
    {
        scale = { step * std::ceil ((highest + margin) / step), step * std::floor (shownLowest / step), step, fallThrough };
        if (scale.top - scale.bottom <= step * (float) mostSpaces)
            return scale;
    }
}
