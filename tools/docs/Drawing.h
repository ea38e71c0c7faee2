#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

// A legend in a lower corner of a plot's area: one row per label, each a short line in its
// curve's colour and the label after it, in the given font.
struct LegendLayout
{
    float fontHeight, rowHeight, lineEnd;   // the line runs from 6 to lineEnd within the box
    bool atRight;
};
void drawLegend (juce::Graphics& g, juce::Rectangle<float> area, const juce::StringArray& labels, const juce::Font& font,
                 LegendLayout layout);
} // namespace DocsDrawing

// The two jobs of the tool; each returns the process exit code.
int makeScreenshots (const juce::File& outputFolder, const juce::File& presetRoot);
int makeResponses (const juce::File& outputFolder);
int makeShapes (const juce::File& outputFolder);
