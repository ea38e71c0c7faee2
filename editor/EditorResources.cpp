#include "EditorResources.h"

#if FRETWERK_HAS_RESOURCES
 #include "FretwerkResources.h"
#endif

namespace EditorResources
{
namespace
{
const char* findData (const juce::String& resourceName, int& size)
{
    size = 0;
   #if FRETWERK_HAS_RESOURCES
    return FretwerkResources::getNamedResource (resourceName.toRawUTF8(), size);
   #else
    juce::ignoreUnused (resourceName);
    return nullptr;
   #endif
}
} // namespace

juce::Image loadPicture (const juce::String& resourceName)
{
    int size = 0;
    if (auto* data = findData (resourceName, size))
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}

juce::Typeface::Ptr loadTypeface (const juce::String& resourceName)
{
    int size = 0;
    if (auto* data = findData (resourceName, size))
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    return nullptr;
}

juce::String pedalName (int pictureIndex, bool hot)
{
    return juce::String (hot ? "pedal_hot_" : "pedal_") + juce::String (pictureIndex).paddedLeft ('0', 2) + "_png";
}

juce::String meterName (int index)
{
    return "meter_" + juce::String (index).paddedLeft ('0', 2) + "_png";
}
} // namespace EditorResources
