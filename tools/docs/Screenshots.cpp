// The real plug-in window, painted into images: the first start, a few factory presets,
// the About page, the HOT finish and one picture per pedal, plus an annotated copy of the
// main picture for the user guide.

#include "Drawing.h"

#include "FretwerkResources.h"
#include "core/FretwerkAudioProcessor.h"
#include "editor/FretwerkAudioProcessorEditor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

using namespace juce;

namespace
{
// One state of the window to photograph.
struct Scene
{
    String preset;          // "Category/Name" below the preset root; empty: the first start
    int slot = -1;          // the slot to show; -1 leaves the window's own choice
    int algorithm = -1;     // a gadget for slot 1, chosen as a click on its button would
    bool hotUnlocked = false;
    bool aboutPage = false;
    float zoom = 1.0f;      // painted at this zoom of the window
};

// The demo clip, played through the processor so that the meters show a guitar.
void playDemo (FretwerkAudioProcessor& processor, double seconds)
{
    WavAudioFormat wav;
    std::unique_ptr<AudioFormatReader> reader (wav.createReaderFor (
        new MemoryInputStream (FretwerkResources::guitardi_wav, (size_t) FretwerkResources::guitardi_wavSize, false), true));
    if (reader == nullptr)
        return;

    const int blockSize = 512;
    AudioBuffer<float> clip ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&clip, 0, clip.getNumSamples(), 0, true, true);

    AudioBuffer<float> block (2, blockSize);
    MidiBuffer midi;
    const int total = jmin (clip.getNumSamples(), (int) (seconds * reader->sampleRate));
    for (int start = 0; start + blockSize <= total; start += blockSize)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, clip, jmin (channel, clip.getNumChannels() - 1), start, blockSize);
        processor.processBlock (block, midi);
    }
}

Image photograph (const Scene& scene, const File& presetRoot, const File& gameSettings)
{
    FretwerkAudioProcessor processor;
    processor.presetManager = std::make_unique<PresetManager> (&processor.parameters, presetRoot);

    if (scene.preset.isNotEmpty())
    {
        int folder = -1, file = -1;
        processor.presetManager->findPreset (presetRoot.getChildFile (scene.preset + ".pmt"), folder, file);
        if (folder < 0 || file < 0)
            std::cerr << "fretwerk-docs: no preset " << scene.preset << "\n";
        processor.presetManager->loadPreset (folder, file);
        processor.applyAllParameters();
    }
    if (scene.algorithm >= 0)
        processor.setPlainValueNotifyingHost (ParameterBank::algo, (float) scene.algorithm);

    processor.prepareToPlay (44100.0, 512);
    playDemo (processor, 1.6);

    Image picture;
    {
        FretwerkAudioProcessorEditor editor (processor);

        // A private best score, so that the player's own game file is never touched.
        auto& board = editor.aboutTab->getGame().board;
        board.settingsFile = gameSettings;
        board.bestScore = scene.hotUnlocked ? 2 * GameBoard::unlockScore : 0;
        board.saveBestScore();
        editor.changeListenerCallback (editor.aboutTab.get());

        if (scene.slot >= 0)
        {
            editor.chainStrip->selectedSlot = scene.slot;
            editor.loadSlotControls (scene.slot);
            editor.showGadgetControls (scene.slot);
        }
        editor.timerCallback();   // the gains of the shown slot, as the window's timer would
        editor.inputMeter->timerCallback();
        editor.outputMeter->timerCallback();
        editor.aboutTab->setVisible (scene.aboutPage);

        picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, scene.zoom);
    }
    processor.releaseResources();
    return picture;
}

String fileNameFor (const String& gadgetName)
{
    return gadgetName.toLowerCase().replaceCharacter (' ', '-');
}

// Numbered frames over the main picture; the guide explains each number.
Image annotate (const Image& window, const Font& font)
{
    struct Callout
    {
        Rectangle<int> area;
        Point<float> badge;
    };
    const Callout callouts[] = {
        { { 4, 3, 460, 41 },    { 205.0f, 23.0f } },     // 1 title band: opens the About page
        { { 6, 46, 336, 26 },   { 352.0f, 59.0f } },    // 2 preset chooser and arrows
        { { 472, 4, 105, 41 },  { 590.0f, 24.0f } },    // 3 chain strip
        { { 2, 66, 728, 250 },  { 716.0f, 82.0f } },    // 4 pedal, name and description
        { { 20, 318, 692, 38 }, { 14.0f, 337.0f } },    // 5 the fourteen pedal buttons
        { { 14, 364, 274, 62 }, { 296.0f, 376.0f } },   // 6 meters, input and output gain
        { { 308, 364, 250, 62 }, { 566.0f, 376.0f } },  // 7 the pedal's controls
        { { 648, 364, 80, 62 }, { 638.0f, 376.0f } },   // 8 the HOT switch
    };

    Image copy = window.createCopy();
    Graphics g (copy);
    for (const auto& c : callouts)
        DocsDrawing::drawFrame (g, c.area);
    int number = 1;
    for (const auto& c : callouts)
        DocsDrawing::drawBadge (g, c.badge, number++, font);
    return copy;
}
} // namespace

int makeScreenshots (const File& outputFolder, const File& presetRoot)
{
    if (! presetRoot.isDirectory())
    {
        std::cerr << "fretwerk-docs: no preset folder " << presetRoot.getFullPathName() << "\n";
        return 1;
    }
    if (! DocsDrawing::makeOutputFolder (outputFolder))
        return 1;

    TemporaryFile gameSettings (".ini");
    bool ok = true;
    auto shoot = [&] (const Scene& scene, const String& name, Rectangle<int> crop = {}) -> Image
    {
        const auto picture = photograph (scene, presetRoot, gameSettings.getFile());
        ok = DocsDrawing::writeImage (crop.isEmpty() ? picture : picture.getClippedImage (crop),
                                    outputFolder.getChildFile (name)) && ok;
        return picture;
    };

    shoot ({}, "first-start.jpg");
    const auto main = shoot ({ "Guitar/Hot Lead Echo", 1 }, "window.jpg");
    shoot ({ "Guitar/Blues Rotary", -1, -1, true }, "hot.jpg");
    shoot ({ {}, -1, -1, false, true }, "about.jpg");
    shoot ({ "Guitar/Blues Rotary", -1, -1, true, false, 2.0f }, "zoom-200.jpg");

    CustomLookAndFeel look;
    ok = DocsDrawing::writeImage (annotate (main, look.getPanelFont (true)), outputFolder.getChildFile ("window-annotated.jpg")) && ok;

    // One picture per pedal, at its default settings: the pedal with its controls below.
    GadgetSlot names;
    for (int i = 0; i < GadgetSlot::numGadgets; ++i)
    {
        Scene scene;
        scene.algorithm = i;
        shoot (scene, "pedal-" + String (i + 1).paddedLeft ('0', 2) + "-" + fileNameFor (names.getGadget (i).name) + ".jpg",
               { 0, 74, 732, 430 - 74 });
    }
    return ok ? 0 : 1;
}
