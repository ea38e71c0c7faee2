#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// What the artwork generator's drawing files share: the palette, the lettering, the finishing
// touches and the pictures each file draws.
namespace artwork
{
//==========================================================================================
// Palette. Change a colour here and run tools/artwork/generate to redraw.
namespace Palette
{
const juce::Colour titleTop       { 0xff2c2f34 };
const juce::Colour titleBottom    { 0xff1b1d20 };
const juce::Colour middleTop      { 0xffdcdcd8 };
const juce::Colour middleBottom   { 0xffc9c9c4 };
const juce::Colour bandTop        { 0xff26282c };
const juce::Colour bandBottom     { 0xff18191c };
const juce::Colour wordmark       { 0xfff1ede4 };
const juce::Colour accent         { 0xffff9a1f };   // the amber of lit things: logo, strip, LEDs
const juce::Colour ledGreen       { 0xff46e05a };
const juce::Colour ledAmber       { 0xffffc21f };
const juce::Colour ledRed         { 0xffff3b2b };
const juce::Colour hotTop         { 0xffff6a1a };
const juce::Colour hotBottom      { 0xffa8140c };
const juce::Colour flameOuter     { 0xffffa21c };
const juce::Colour flameInner     { 0xffffe35a };
} // namespace Palette

// The interface font and, when given, the bold one for the wordmark and the pedal lettering;
// set once before anything is drawn. Without a bold font the regular one stands in.
void setTypefaces (juce::Typeface::Ptr regular, juce::Typeface::Ptr bold);
juce::Font boldFont (float height, float kerning = 0.0f);
juce::Font regularFont (float height, float kerning = 0.0f);

//==========================================================================================
// Pixel-level finishing touches (Drawing.cpp).

// Adds grain to every covered pixel; brushed grain runs along rows like machined metal.
// Every picture is drawn in the window's own units. At a picture scale of 2 it has twice the
// pixels in each direction, for the window zoomed or on a dense screen: newPicture makes the
// image, and a Graphics on it set up with inPictureUnits draws in window units all the same.
void setPictureScale (int scale);
juce::Image newPicture (int width, int height);
void inPictureUnits (juce::Graphics& g);

// Grain over an area given in window units.
void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, juce::uint32 seed, bool brushed);
void softShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius, juce::Point<int> offset);
bool writePng (const juce::Image& image, const juce::File& file);

//==========================================================================================
// Pedals (Pedals.cpp), with their motifs and designs (Motifs.cpp).

// One stomp box per picture index: enclosure colour, lettering colour, the word printed on
// it, how many knobs it has, whether it carries a mini toggle, and its motif.
struct PedalDesign
{
    juce::uint32 body;
    juce::uint32 ink;
    const char* word;
    int knobs;
    bool toggle;
    std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)> motif;
};

std::vector<PedalDesign> pedalDesigns();
juce::Image drawPedal (const PedalDesign& design, int index, bool hot);

//==========================================================================================
// The window's controls (Controls.cpp).

juce::Image drawKnob();
// A bat toggle from above: the hex nut and a chrome lever leaning up (off) or down (on).
juce::Image drawSwitch (bool on);
// An LED bar: ten segments from the bottom, green, then amber, then red at the top.
juce::Image drawMeter (int litSegments);
// A dark, rounded, inset bar; the last 16 pixels are the arrow button's well.
juce::Image drawComboBar (int width);
juce::Image drawChainStrip();

//==========================================================================================
// The panel and the game's backdrop (Panel.cpp).

juce::Image drawPanel();
juce::Image drawGamePicture();

//==========================================================================================
// The application icon (Icon.cpp): the logo of the title band as a tile of its own.

juce::Image drawIcon (int size);
// The same shapes as an SVG document, 256 units square.
juce::String drawScalableIcon();
} // namespace artwork
