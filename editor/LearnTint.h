#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture shown as waiting for a MIDI controller: a red wash through the picture's own
// alpha, with the picture itself laid over it at reduced strength so its shape still reads.
inline void drawPictureTintedRed (juce::Graphics& g, const juce::Image& picture)
{
    g.setColour (juce::Colour (0xFFFF0000));
    g.setOpacity (0.6f);
    g.drawImageAt (picture, 0, 0, true);
    g.setOpacity (0.7f);
    g.drawImageAt (picture, 0, 0, false);
    g.setOpacity (1.0f);
}
