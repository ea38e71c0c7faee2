#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Small helpers shared by the documentation pictures.
namespace DocsDrawing
{
// Writes a PNG, or a JPEG for a .jpg name, replacing any older file; prints the name.
bool writeImage (const juce::Image& image, const juce::File& file);

// A rounded badge with a number, for the callouts of an annotated screenshot.
void drawBadge (juce::Graphics& g, juce::Point<float> centre, int number, juce::Font font);

// A frame around a region of the window, in the callout colour.
void drawFrame (juce::Graphics& g, juce::Rectangle<int> area);
} // namespace DocsDrawing

// The two jobs of the tool; each returns the process exit code.
int makeScreenshots (const juce::File& outputFolder, const juce::File& presetRoot);
int makeResponses (const juce::File& outputFolder);
int makeShapes (const juce::File& outputFolder);
