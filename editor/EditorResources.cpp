/*
 * Looks up resources compiled into the binary by name and turns them into images, two-density
 * pictures and typefaces. Without compiled resources every lookup finds nothing, so the loaders
 * return invalid images or null typefaces. Picture::draw and drawPart use the dense image only
 * where the context has more than one device pixel per unit, and scale it back to the normal
 * picture's size.
 */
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
    // The size is cleared first, so a failed lookup always reports zero bytes.
    size = 0;
   #if FRETWERK_HAS_RESOURCES
    return FretwerkResources::getNamedResource (resourceName.toRawUTF8(), size);
   #else
    juce::ignoreUnused (resourceName);
    return nullptr;
   #endif
}
} // namespace

juce::Image loadImage (const juce::String& resourceName)
{
    int size = 0;
    if (auto* data = findData (resourceName, size))
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}

Picture loadPicture (const juce::String& resourceName)
{
    Picture p;
    p.normal = loadImage (resourceName);
    if (resourceName.endsWith ("_png"))
        p.dense = loadImage (resourceName.dropLastCharacters (4) + "_2x_png");
    return p;
}

bool drawsDense (const juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f;
}

void Picture::draw (juce::Graphics& g, int x, int y, bool fillAlphaChannelWithCurrentBrush) const
{
    // The transform shrinks the dense image to the normal one's size, then moves it to (x, y);
    // e.g. a 200 by 100 dense image over a 100 by 50 normal one is scaled by 0.5 both ways.
    if (dense.isValid() && drawsDense (g))
        g.drawImageTransformed (dense, juce::AffineTransform::scale ((float) normal.getWidth() / (float) dense.getWidth(),
                                                                     (float) normal.getHeight() / (float) dense.getHeight())
                                           .translated ((float) x, (float) y),
                                fillAlphaChannelWithCurrentBrush);
    else
        g.drawImageAt (normal, x, y, fillAlphaChannelWithCurrentBrush);
}

void Picture::drawPart (juce::Graphics& g, juce::Point<int> destination, juce::Rectangle<int> source) const
{
    if (dense.isValid() && drawsDense (g))
    {
        // The dense-to-normal ratio is a whole number taken from the widths, with the divisor held
        // at least 1; e.g. 200 over 100 gives 2. The clip keeps only the destination rectangle.
        // The dense image is shifted so the source's corner, in dense pixels, lands at the origin,
        // then shrunk by the ratio and moved to the destination.
        const int scale = dense.getWidth() / juce::jmax (1, normal.getWidth());
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (source.withPosition (destination));
        g.drawImageTransformed (dense, juce::AffineTransform::translation ((float) -source.getX() * (float) scale,
                                                                           (float) -source.getY() * (float) scale)
                                           .scaled (1.0f / (float) scale)
                                           .translated ((float) destination.x, (float) destination.y));
    }
    else
    {
        g.drawImage (normal, destination.x, destination.y, source.getWidth(), source.getHeight(),
                     source.getX(), source.getY(), source.getWidth(), source.getHeight());
    }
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
    // Index 3 gives "pedal_03_png", or "pedal_hot_03_png" when hot.
    return juce::String (hot ? "pedal_hot_" : "pedal_") + juce::String (pictureIndex).paddedLeft ('0', 2) + "_png";
}

juce::String meterName (int index)
{
    return "meter_" + juce::String (index).paddedLeft ('0', 2) + "_png";
}
} // namespace EditorResources
