// fretwerk-docs: makes the pictures of the user documentation without any display.
//
//   fretwerk-docs screenshots OUTDIR PRESETROOT
//   fretwerk-docs responses OUTDIR
//   fretwerk-docs shapes OUTDIR

#include "Drawing.h"

#include <iostream>

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::String mode = argc > 1 ? argv[1] : "";
    const auto here = juce::File::getCurrentWorkingDirectory();

    if (mode == "screenshots" && argc == 4)
        return makeScreenshots (here.getChildFile (argv[2]), here.getChildFile (argv[3]));
    if (mode == "responses" && argc == 3)
        return makeResponses (here.getChildFile (argv[2]));
    if (mode == "shapes" && argc == 3)
        return makeShapes (here.getChildFile (argv[2]));

    std::cerr << "usage: fretwerk-docs screenshots OUTDIR PRESETROOT\n"
                 "       fretwerk-docs responses OUTDIR\n"
                 "       fretwerk-docs shapes OUTDIR\n";
    return 2;
}
