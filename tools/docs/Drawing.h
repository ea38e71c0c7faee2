#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Small helpers shared by the documentation pictures.
namespace DocsDrawing
{
// Writes a PNG, or a JPEG for a .jpg name, replacing any older file; prints the name.
bool writeImage (const juce::Image& image, const juce::File& file);

// Creates the folder the pictures go to; says why on standard error when it cannot.
bool makeOutputFolder (const juce::File& folder);

// A rounded badge with a number, for the callouts of an annotated screenshot.
void drawBadge (juce::Graphics& g, juce::Point<float> centre, int number, juce::Font font);

// A frame around a region of the window, in the callout colour.
void drawFrame (juce::Graphics& g, juce::Rectangle<int> area);

// The colour of the index-th curve of a plot; after five they repeat.
juce::Colour curveColour (size_t index);

// A legend in a corner of a plot's area: one row per label, each a short line in its curve's
// colour and the label after it, in the given font.
struct LegendLayout
{
    float fontHeight, rowHeight, lineEnd;   // the line runs from 6 to lineEnd within the box
    bool atRight;
    bool atTop = false;
};
juce::Rectangle<float> legendBounds (juce::Rectangle<float> area, const juce::StringArray& labels, const juce::Font& font,
                                     LegendLayout layout);
void drawLegend (juce::Graphics& g, juce::Rectangle<float> area, const juce::StringArray& labels, const juce::Font& font,
                 LegendLayout layout);

// The level scale of a plot in dB, chosen from the levels its curves draw: grid lines `step` dB
// apart (3, 6, 12, 24 ..., the finest that needs no more than ten spaces), the top on the first
// line at least half a dB above the highest level, the bottom on the first at least half a dB
// below the lowest. No level worth showing lies below `floorDb`: where curves fall under it (the
// stop band of a steep filter runs on to the limit of the arithmetic) the bottom stops there,
// and those curves leave the plot through its bottom edge.
struct DbScale
{
    float top, bottom, step;
    bool curvesFallThrough;    // below the bottom lie levels under the floor, not drawn

    static DbScale fitting (const std::vector<std::vector<float>>& curves, float floorDb);

    // Whether the plot shows a level where it is: within the scale, or fallen through it.
    bool shows (float db) const { return db <= top && (db >= bottom || curvesFallThrough); }
};
} // namespace DocsDrawing

// The two jobs of the tool; each returns the process exit code.
int makeScreenshots (const juce::File& outputFolder, const juce::File& presetRoot);
int makeResponses (const juce::File& outputFolder);
int makeShapes (const juce::File& outputFolder);
