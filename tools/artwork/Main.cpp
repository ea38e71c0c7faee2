// fretwerk-artwork: draws every picture of the plug-in window with vector graphics and
// writes them as PNG files, and the application icon in the sizes desktops ask for, beside them
// in ../desktop/hicolor. Deterministic: the same sources give the same pixels.
//
//   fretwerk-artwork OUTPUT_DIR [BOLD_FONT.ttf]
//
// The optional bold font sets the wordmark and the pedal lettering; without it the regular
// interface font next to the pictures (../fonts/OpenSans-Regular.ttf) is used. The drawing
// lives in the files Artwork.h names; this one loads the fonts and writes every picture.

#include "Artwork.h"

#include <iostream>

using namespace juce;
using namespace artwork;

namespace
{
Typeface::Ptr loadTypefaceFile (const File& file)
{
    MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return nullptr;
    return Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
} // namespace

int main (int argc, char* argv[])
{
    ScopedJuceInitialiser_GUI gui;

    if (argc < 2)
    {
        std::cerr << "usage: fretwerk-artwork OUTPUT_DIR [BOLD_FONT.ttf]\n";
        return 2;
    }

    const File outDir = File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    const auto regularTypeface = loadTypefaceFile (outDir.getSiblingFile ("fonts").getChildFile ("OpenSans-Regular.ttf"));
    if (regularTypeface == nullptr)
    {
        std::cerr << "the regular font must sit in ../fonts next to the output folder\n";
        return 1;
    }
    setTypefaces (regularTypeface, argc > 2 ? loadTypefaceFile (File::getCurrentWorkingDirectory().getChildFile (argv[2])) : nullptr);

    // Every picture at its size in the window, and at twice that ("_2x") for the window
    // zoomed or on a dense screen.
    bool ok = true;
    for (const int scale : { 1, 2 })
    {
        setPictureScale (scale);
        const String suffix = scale == 1 ? ".png" : "_2x.png";
        const auto write = [&] (const Image& image, const String& name) { ok &= writePng (image, outDir.getChildFile (name + suffix)); };

        write (drawPanel(), "panel");
        write (drawGamePicture(), "game");
        write (drawKnob(), "knob");
        write (drawSwitch (false), "switch_off");
        write (drawSwitch (true), "switch_on");
        write (drawComboBar (150), "combo_short");
        write (drawComboBar (200), "combo_long");
        write (drawChainStrip(), "chain_strip");
        for (int i = 0; i <= 10; ++i)
            write (drawMeter (i), "meter_" + String (i).paddedLeft ('0', 2));

        const auto designs = pedalDesigns();
        for (int i = 0; i < (int) designs.size(); ++i)
        {
            const auto number = String (i).paddedLeft ('0', 2);
            write (drawPedal (designs[(size_t) i], i, false), "pedal_" + number);
            write (drawPedal (designs[(size_t) i], i, true), "pedal_hot_" + number);
        }
    }
    // The icon theme's layout, as it is installed: hicolor/<size>x<size>/apps/fretwerk.png.
    const auto icons = outDir.getSiblingFile ("desktop").getChildFile ("hicolor");
    for (const int size : { 16, 32, 48, 64, 128, 256 })
    {
        const auto folder = icons.getChildFile (String (size) + "x" + String (size)).getChildFile ("apps");
        ok &= folder.createDirectory().wasOk() && writePng (drawIcon (size), folder.getChildFile ("fretwerk.png"));
    }
    const auto scalable = icons.getChildFile ("scalable/apps/fretwerk.svg");
    ok &= scalable.getParentDirectory().createDirectory().wasOk() && scalable.replaceWithText (drawScalableIcon());
    std::cout << (ok ? "wrote " : "FAILED ") << scalable.getFileName() << "\n";
    return ok ? 0 : 1;
}
