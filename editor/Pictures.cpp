/*
 * Finds an embedded resource by its original file name and decodes it through the image cache.
 * When the resources are not built in, every lookup gives null and an empty image.
 */
#include "Pictures.h"

#if FRETWERK_HAS_RESOURCES
 #include "FretwerkResources.h"
#endif

namespace pictures
{
const void* data (const char* fileName, int& sizeInBytes)
{
    sizeInBytes = 0;
#if FRETWERK_HAS_RESOURCES
    for (int i = 0; i < FretwerkResources::namedResourceListSize; ++i)
    {
        const auto* name = FretwerkResources::namedResourceList[i];
        // This is a linear search comparing each resource's original file name exactly.
        if (juce::String (FretwerkResources::getNamedResourceOriginalFilename (name)) == fileName)
            return FretwerkResources::getNamedResource (name, sizeInBytes);
    }
#else
    juce::ignoreUnused (fileName);
#endif
    return nullptr;
}

juce::Image load (const char* fileName)
{
    int size = 0;
    if (const void* bytes = data (fileName, size))
        return juce::ImageCache::getFromMemory (bytes, size);
    return {};
}
} // namespace pictures
