#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Access to the pictures and fonts compiled into the plug-in, by their original file name.
namespace pictures
{
// The decoded picture, shared through the image cache; an invalid image if it is missing.
juce::Image load (const char* fileName);

// The raw bytes of an embedded file, or nullptr.
const void* data (const char* fileName, int& sizeInBytes);
} // namespace pictures
