// The application icon: the title band's logo, a fretboard seen from above on the amber accent
// (three frets, six strings, one dot inlay), as a square tile with a dark rim that holds it
// apart from light and dark desktops alike. One list of filled shapes serves every size: the
// pixel sizes paint it with Graphics, and the scalable icon is the same list written as SVG.

#include "Artwork.h"

#include <cmath>

using namespace juce;

namespace artwork
{
namespace
{
struct IconShape
{
    Path path;
    FillType fill;
};

// Below 64 pixels every line lies on whole pixels and is at least one wide: a line across two
// half-covered pixel rows would read as a smudge on a 16-pixel icon.
struct Grid
{
    bool onPixels;

    float length (float v, float minimum) const    { return onPixels ? jmax (minimum, std::round (v)) : v; }
    float edge (float v) const                     { return onPixels ? std::round (v) : v; }
    // A band of the given width centred on c, its edges on the grid.
    Range<float> band (float c, float width) const { return Range<float>::withStartAndLength (edge (c - width * 0.5f), width); }
};

std::vector<IconShape> iconShapes (int size, bool scalable)
{
    const Grid grid { ! scalable && size < 64 };
    const auto s = (float) size;
    const auto margin = (scalable || size >= 48) ? s / 16.0f : std::floor (s / 32.0f);
    const auto board = Rectangle<float> (s, s).reduced (margin);
    const auto w = board.getWidth();
    const auto corner = w * 0.16f;
    std::vector<IconShape> shapes;

    Path rim;
    rim.addRoundedRectangle (board, corner);
    shapes.push_back ({ rim, Palette::accent.darker (1.4f) });

    const auto edge = grid.length (w / 48.0f, 1.0f);
    Path face;
    face.addRoundedRectangle (board.reduced (edge), corner - edge);
    shapes.push_back ({ face, ColourGradient (Palette::accent.brighter (0.2f), 0, board.getY(), Palette::accent.darker (0.4f), 0, board.getBottom(), false) });

    const auto fretWidth = grid.length (w * 0.04f, 1.0f);
    const auto fretInset = grid.length (w * 0.08f, 1.0f);
    for (int k = 1; k <= 3; ++k)
    {
        const auto y = grid.band (board.getY() + w * (float) k / 4.0f, fretWidth);
        Path fret;
        fret.addRectangle (board.getX() + fretInset, y.getStart(), w - 2.0f * fretInset, y.getLength());
        shapes.push_back ({ fret, Palette::titleBottom });
    }

    // Six strings, the bass strings thicker, evenly spaced whatever the rounding.
    const auto spacing = grid.length (w * 0.12f, 2.0f);
    const auto stringInset = grid.length (jmax (edge, w * 0.06f), 1.0f);
    for (int string = 0; string < 6; ++string)
    {
        const auto x = grid.band (board.getCentreX() + spacing * ((float) string - 2.5f),
                                  grid.length (w * (0.027f + 0.0055f * (float) (5 - string)), 1.0f));
        Path line;
        line.addRectangle (x.getStart(), board.getY() + stringInset, x.getLength(), w - 2.0f * stringInset);
        shapes.push_back ({ line, Colour (0xd0ffffff) });
    }

    // The inlay between the second and the third fret.
    const auto diameter = grid.length (w * 0.2f, 2.0f);
    Path dot;
    dot.addEllipse (grid.band (board.getCentreX(), diameter).getStart(), grid.band (board.getY() + w * 0.625f, diameter).getStart(),
                    diameter, diameter);
    shapes.push_back ({ dot, Palette::titleBottom });
    return shapes;
}

String svgNumber (float v)
{
    auto text = String (v, 2);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? "0" : text;
}

// fill="#rrggbb", with fill-opacity="a" when it is not opaque (or stop-color and stop-opacity).
String svgColour (Colour c, const String& colourAttribute, const String& opacityAttribute)
{
    auto text = colourAttribute + "=\"#" + c.toDisplayString (false).toLowerCase() + "\"";
    if (! c.isOpaque())
        text << " " << opacityAttribute << "=\"" << svgNumber (c.getFloatAlpha()) << "\"";
    return text;
}

String svgPathData (const Path& path)
{
    StringArray parts;
    const auto point = [] (float x, float y) { return svgNumber (x) + " " + svgNumber (y); };
    for (Path::Iterator i (path); i.next();)
    {
        switch (i.elementType)
        {
            case Path::Iterator::startNewSubPath: parts.add ("M" + point (i.x1, i.y1)); break;
            case Path::Iterator::lineTo:          parts.add ("L" + point (i.x1, i.y1)); break;
            case Path::Iterator::quadraticTo:     parts.add ("Q" + point (i.x1, i.y1) + " " + point (i.x2, i.y2)); break;
            case Path::Iterator::cubicTo:         parts.add ("C" + point (i.x1, i.y1) + " " + point (i.x2, i.y2) + " " + point (i.x3, i.y3)); break;
            case Path::Iterator::closePath:       parts.add ("Z"); break;
        }
    }
    return parts.joinIntoString (" ");
}
} // namespace

Image drawIcon (int size)
{
    Image image (Image::ARGB, size, size, true);
    Graphics g (image);
    for (const auto& shape : iconShapes (size, false))
    {
        g.setFillType (shape.fill);
        g.fillPath (shape.path);
    }
    return image;
}

String drawScalableIcon()
{
    const int size = 256;
    String defs, body;
    int gradients = 0;
    for (const auto& shape : iconShapes (size, true))
    {
        String fill;
        if (const auto* gradient = shape.fill.gradient.get())
        {
            const auto id = "fill" + String (++gradients);
            defs << "    <linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\"" << svgNumber (gradient->point1.x)
                 << "\" y1=\"" << svgNumber (gradient->point1.y) << "\" x2=\"" << svgNumber (gradient->point2.x) << "\" y2=\""
                 << svgNumber (gradient->point2.y) << "\">\n";
            for (int i = 0; i < gradient->getNumColours(); ++i)
                defs << "      <stop offset=\"" << svgNumber ((float) gradient->getColourPosition (i)) << "\" "
                     << svgColour (gradient->getColour (i), "stop-color", "stop-opacity") << "/>\n";
            defs << "    </linearGradient>\n";
            fill = "fill=\"url(#" + id + ")\"";
        }
        else
        {
            fill = svgColour (shape.fill.colour, "fill", "fill-opacity");
        }
        body << "  <path d=\"" << svgPathData (shape.path) << "\" " << fill << "/>\n";
    }

    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + String (size) + "\" height=\"" + String (size)
           + "\" viewBox=\"0 0 " + String (size) + " " + String (size) + "\">\n"
           "  <defs>\n" + defs + "  </defs>\n" + body + "</svg>\n";
}
} // namespace artwork
