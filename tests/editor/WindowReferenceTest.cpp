#include "editor/FretwerkAudioProcessorEditor.h"
#include "editor/GameBoard.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// The window as it is painted at its designed size, pixel for pixel, in a few states that
// together show every kind of picture it draws: the default chain, a preset whose pedals wear
// the HOT finish, and the About page over it. A change of any pixel at this size is a change
// of the design. FRETWERK_WRITE_REFERENCES=1 writes the pictures anew (after a deliberate
// change of the design), into tests/editor/reference/.
namespace
{
const juce::File referenceFolder { FRETWERK_REFERENCE_PICTURES };

struct Scene
{
    const char* name;
    const char* preset;   // category/name in the factory library, or empty
    bool hotUnlocked;
    bool aboutPage;
};

void PrintTo (const Scene& s, std::ostream* os) { *os << s.name; }

class WindowReference : public ::testing::TestWithParam<Scene>
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::TemporaryFile gameSettings { ".ini" };
};

juce::Image paintWindow (const Scene& scene, const juce::File& gameSettings)
{
    FretwerkAudioProcessor processor;
    const juce::File factory { FRETWERK_FACTORY_PRESETS };
    processor.presetManager = std::make_unique<PresetManager> (&processor.parameters, factory);
    if (*scene.preset != 0)
    {
        EXPECT_TRUE (processor.presetManager->loadPreset (factory.getChildFile (juce::String (scene.preset) + ".pmt")));
        processor.applyAllParameters();
    }
    processor.prepareToPlay (44100.0, 512);

    FretwerkAudioProcessorEditor editor (processor);
    auto& board = editor.aboutTab->getGame().board;
    board.settingsFile = gameSettings;
    board.bestScore = scene.hotUnlocked ? 2 * GameBoard::unlockScore : 0;
    editor.changeListenerCallback (editor.aboutTab.get());
    editor.aboutTab->setVisible (scene.aboutPage);
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB() ? 1 : 0;
    return count;
}
} // namespace

TEST_P (WindowReference, PaintsEveryPixelAsDesigned)
{
    const auto& scene = GetParam();
    const auto painted = paintWindow (scene, gameSettings.getFile());
    const auto file = referenceFolder.getChildFile (juce::String (scene.name) + ".png");

    if (juce::SystemStats::getEnvironmentVariable ("FRETWERK_WRITE_REFERENCES", {}).isNotEmpty())
    {
        juce::PNGImageFormat png;
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk() && png.writeImageToStream (painted, out));
        GTEST_SKIP() << "wrote " << file.getFileName();
    }

    const auto reference = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (reference.isValid()) << file.getFileName() << " is missing";
    EXPECT_EQ (differingPixels (painted.convertedToFormat (juce::Image::ARGB), reference.convertedToFormat (juce::Image::ARGB)), 0);
}

INSTANTIATE_TEST_SUITE_P (States, WindowReference, ::testing::Values (
    Scene { "default", "", false, false },
    Scene { "hot-lead-echo", "Guitar/Hot Lead Echo", true, false },
    Scene { "about", "", false, true }),
    [] (const auto& testInfo) { return juce::String (testInfo.param.name).replaceCharacter ('-', '_').toStdString(); });

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
