#include "Drawing.h"

#include <iostream>

namespace
{
const juce::Colour calloutColour (0xffe8421a);   // reads on the dark bands and the grey middle
}

bool DocsDrawing::writeImage (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    // Photographs of the window go out as JPEG, which keeps them a fifth of the PNG size;
    // plots and anything else with flat colours stay PNG.
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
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
