#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pictures and fonts compiled into the plug-in, found by the names the resource
// compiler gives them ("knob.png" becomes "knob_png"). A missing resource gives an invalid
// image or a null typeface, which the widgets simply do not draw.
namespace EditorResources
{
// A picture of the window, at its size there and, where the resources have one, at twice the
// pixels in each direction. Drawing uses the dense one wherever the graphics context has more
// than one device pixel per window unit (the window zoomed, a dense screen, a zoomed
// snapshot), and the picture itself, pixel for pixel, everywhere else. Sizes are window units.
struct Picture
{
    juce::Image normal, dense;

    bool isValid() const noexcept   { return normal.isValid(); }
    int getWidth() const noexcept   { return normal.getWidth(); }
    int getHeight() const noexcept  { return normal.getHeight(); }

    // As Graphics::drawImageAt.
    void draw (juce::Graphics& g, int x, int y, bool fillAlphaChannelWithCurrentBrush = false) const;
    // The part `source` of the picture, drawn at `destination`'s top left (window units).
    void drawPart (juce::Graphics& g, juce::Point<int> destination, juce::Rectangle<int> source) const;
};

// Decoded once and shared through the framework's image cache; "knob_png" also finds its dense
// twin "knob_2x_png".
Picture loadPicture (const juce::String& resourceName);
juce::Image loadImage (const juce::String& resourceName);

// True where a context draws at more than one device pixel per window unit.
bool drawsDense (const juce::Graphics& g);
juce::Typeface::Ptr loadTypeface (const juce::String& resourceName);

// Names of the pictures, one place for every user.
inline const char* const panel           = "panel_png";
inline const char* const knob            = "knob_png";
inline const char* const switchOff       = "switch_off_png";
inline const char* const switchOn        = "switch_on_png";
inline const char* const comboShort      = "combo_short_png";
inline const char* const comboLong       = "combo_long_png";
inline const char* const chainStrip      = "chain_strip_png";
inline const char* const gamePicture     = "game_png";
inline const char* const regularFont     = "OpenSansRegular_ttf";
inline const char* const italicFont      = "OpenSansItalic_ttf";
inline const char* const serifFont       = "LiberationSerifRegular_ttf";

constexpr int numPedals = 14;
constexpr int numMeterPictures = 11;

// pedal_00_png ... pedal_13_png, and pedal_hot_00_png ... for the HOT finish.
juce::String pedalName (int pictureIndex, bool hot);
// meter_00_png (nothing lit) ... meter_10_png (everything lit).
juce::String meterName (int index);
} // namespace EditorResources
