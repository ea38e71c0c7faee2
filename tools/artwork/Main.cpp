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

    bool ok = true;
    ok &= writePng (drawPanel(), outDir.getChildFile ("panel.png"));
    ok &= writePng (drawGamePicture(), outDir.getChildFile ("game.png"));
    ok &= writePng (drawKnob(), outDir.getChildFile ("knob.png"));
    ok &= writePng (drawSwitch (false), outDir.getChildFile ("switch_off.png"));
    ok &= writePng (drawSwitch (true), outDir.getChildFile ("switch_on.png"));
    ok &= writePng (drawComboBar (150), outDir.getChildFile ("combo_short.png"));
    ok &= writePng (drawComboBar (200), outDir.getChildFile ("combo_long.png"));
    ok &= writePng (drawChainStrip(), outDir.getChildFile ("chain_strip.png"));
    for (int i = 0; i <= 10; ++i)
        ok &= writePng (drawMeter (i), outDir.getChildFile ("meter_" + String (i).paddedLeft ('0', 2) + ".png"));

    const auto designs = pedalDesigns();
    for (int i = 0; i < (int) designs.size(); ++i)
    {
        const auto number = String (i).paddedLeft ('0', 2);
        ok &= writePng (drawPedal (designs[(size_t) i], i, false), outDir.getChildFile ("pedal_" + number + ".png"));
        ok &= writePng (drawPedal (designs[(size_t) i], i, true), outDir.getChildFile ("pedal_hot_" + number + ".png"));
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
