#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pictures and fonts compiled into the plug-in, found by the names the resource
// compiler gives them ("knob.png" becomes "knob_png"). A missing resource gives an invalid
// image or a null typeface, which the widgets simply do not draw.
namespace EditorResources
{
// Decoded once and shared through the framework's image cache.
juce::Image loadPicture (const juce::String& resourceName);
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
