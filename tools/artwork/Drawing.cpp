// The lettering and the finishing touches every picture of the artwork generator shares.

#include "Artwork.h"

#include <iostream>

using namespace juce;

namespace artwork
{
namespace
{
// Shared by every drawing call and set through setTypefaces and setPictureScale; the scale stays 1
// until setPictureScale is called.
Typeface::Ptr boldTypeface;
Typeface::Ptr regularTypeface;
int pictureScale = 1;
} // namespace

void setPictureScale (int scale)
{
    pictureScale = scale;
}

Image newPicture (int width, int height)
{
    // Sized in pixels and cleared to transparent: a 47-unit knob at scale 2 gets a 94-pixel image.
    return Image (Image::ARGB, width * pictureScale, height * pictureScale, true);
}

void inPictureUnits (Graphics& g)
{
    if (pictureScale != 1)
        g.addTransform (AffineTransform::scale ((float) pictureScale));
}

void setTypefaces (Typeface::Ptr regular, Typeface::Ptr bold)
{
    regularTypeface = regular;
    boldTypeface = bold;
}

Font boldFont (float height, float kerning)
{
    // A null bold typeface falls back to the regular one.
    Font f (boldTypeface != nullptr ? boldTypeface : regularTypeface);
    f.setHeight (height);
    f.setExtraKerningFactor (kerning);
    return f;
}

Font regularFont (float height, float kerning)
{
    Font f (regularTypeface);
    f.setHeight (height);
    f.setExtraKerningFactor (kerning);
    return f;
}

//==========================================================================================
// Pixel-level finishing touches.

void addGrain (Image& image, Rectangle<int> area, float amount, uint32 seed, bool brushed)
{
    // A fixed seed gives the same grain on every run.
    Random random ((int64) seed);
    // The area comes in window units, is scaled to pixels and clipped to the image, so an area
    // reaching past the edges is trimmed.
    area = (area * pictureScale).getIntersection (image.getBounds());
    Image::BitmapData data (image, Image::BitmapData::readWrite);

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        float streak = 0.0f;
        const float rowShade = brushed ? (random.nextFloat() - 0.5f) * amount * 0.6f : 0.0f;
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            auto pixel = data.getPixelColour (x, y);
            // Transparent pixels take no random number, so the grain sequence follows the shape's
            // coverage.
            if (pixel.getAlpha() == 0)
                continue;

            const float n = random.nextFloat() - 0.5f;
            // Brushed grain keeps 85 percent of the previous streak, so neighbours along a row
            // change slowly; a per-row shade within ±0.3 × amount sets the rows apart.
            streak = brushed ? streak * 0.85f + n * 0.15f : n;
            const float delta = (brushed ? streak * 2.5f + rowShade : streak) * amount;
            pixel = delta >= 0 ? pixel.brighter (delta) : pixel.darker (-delta);
            data.setPixelColour (x, y, pixel);
        }
    }
}

void softShadow (Graphics& g, const Path& shape, Colour colour, int radius, Point<int> offset)
{
    DropShadow (colour, radius, offset).drawForPath (g, shape);
}

bool writePng (const Image& image, const File& file)
{
    // FileOutputStream writes at the end of an existing file, so the old file is removed first.
    file.deleteFile();
    FileOutputStream out (file);
    PNGImageFormat png;
    const bool ok = out.openedOk() && png.writeImageToStream (image, out);
    std::cout << (ok ? "wrote " : "FAILED ") << file.getFileName() << " " << image.getWidth() << "x" << image.getHeight() << "\n";
    return ok;
}
} // namespace artwork
