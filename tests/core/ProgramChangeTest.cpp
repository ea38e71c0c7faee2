#include "core/FretwerkAudioProcessor.h"
#include "core/UserOptions.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
const juce::File factoryRoot { FRETWERK_FACTORY_PRESETS };
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

juce::StringArray relativeNames (const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getRelativePathFrom (root));
    return names;
}

// A processor on the factory library with Program Change turned on, driven block by block, with
// the message thread's part done between blocks as the plug-in's timer would do it.
struct Switching
{
    FretwerkAudioProcessor p;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    int phase = 0;

    explicit Switching (bool programChange = true)
    {
        p.presetManager = std::make_unique<PresetManager> (&p.parameters, factoryRoot);
        p.setProgramChangeEnabled (programChange);
        p.prepareToPlay (rate, blockSize);
        waitForImpulses();
    }

    void waitForImpulses() { EXPECT_TRUE (testwait::waitFor ([&] { return p.impulsesReady(); })); }

    // One block of a steady 220 Hz sine at half scale, with Program Changes at given offsets.
    const juce::AudioBuffer<float>& block (std::initializer_list<std::pair<int, int>> programs = {})
    {
        for (int i = 0; i < blockSize; ++i, ++phase)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * phase / rate));

        juce::MidiBuffer midi;
        for (const auto& [offset, program] : programs)
            midi.addEvent (juce::MidiMessage::programChange (1, program), offset);
        p.processBlock (buffer, midi);

        if (p.loadRequestedProgram())
            waitForImpulses();
        return buffer;
    }

    // Blocks until the switch is over (or a second of audio has passed).
    void settle()
    {
        for (int i = 0; i < (int) rate / blockSize && p.isSwitchingPreset(); ++i)
            block();
    }

    juce::File programFile (int n) const { return p.presetManager->getProgramOrder()[n]; }

    // The forty values the preset file gives through the plug-in's own library.
    static std::array<float, ParameterBank::numParameters> valuesOf (const juce::File& preset)
    {
        FretwerkAudioProcessor reference;
        reference.presetManager = std::make_unique<PresetManager> (&reference.parameters, factoryRoot);
        EXPECT_TRUE (reference.presetManager->loadPreset (preset));
        std::array<float, ParameterBank::numParameters> values {};
        for (int i = 0; i < ParameterBank::numParameters; ++i)
            values[(size_t) i] = reference.parameters.values[(size_t) i];
        return values;
    }

    std::array<float, ParameterBank::numParameters> values() const
    {
        std::array<float, ParameterBank::numParameters> v {};
        for (int i = 0; i < ParameterBank::numParameters; ++i)
            v[(size_t) i] = p.parameters.values[(size_t) i];
        return v;
    }
};

// The largest step from one sample to the next, over both channels.
float largestStep (const std::vector<float>& samples)
{
    float step = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i)
        step = std::max (step, std::abs (samples[i] - samples[i - 1]));
    return step;
}
} // namespace

// Program numbers count categories, then presets, by name regardless of case, whatever order
// the folders were made in; a user's own presets join their category in the same order.
TEST (ProgramOrder, SortsCategoriesAndPresetsByNameIgnoringCase)
{
    TempFolder temp;
    const auto factory = temp.folder.getChildFile ("Factory");
    const auto user = temp.folder.getChildFile ("User");
    for (const auto* path : { "lo/zeta.pmt", "lo/Alpha.pmt", "Bright/b.pmt", "Bright/A B.pmt", "Bright/A.pmt", "air/x.pmt" })
        temp.write ("Factory/" + juce::String (path), "<Gadgets NumParameters=\"0\"/>");
    for (const auto* path : { "lo/beta.pmt", "Mine/one.pmt", "Bright/a.pmt" })
        temp.write ("User/" + juce::String (path), "<Gadgets NumParameters=\"0\"/>");

    ParameterBank bank;
    PresetManager library (&bank, factory, user);
    const auto order = library.getProgramOrder();
    juce::StringArray names;
    for (const auto& f : order)
        names.add (f.getParentDirectory().getFileName() + "/" + f.getFileName());

    EXPECT_EQ (names, juce::StringArray ({ "air/x.pmt", "Bright/A.pmt", "Bright/a.pmt", "Bright/A B.pmt", "Bright/b.pmt",
                                           "lo/Alpha.pmt", "lo/beta.pmt", "lo/zeta.pmt", "Mine/one.pmt" }));
    EXPECT_TRUE (order[6].isAChildOf (user));   // the user's own preset, from the user's library
}

TEST (ProgramOrder, FactoryLibraryHasItsTwentySevenPresetsInAFixedOrder)
{
    ParameterBank bank;
    PresetManager library (&bank, factoryRoot);
    const auto names = relativeNames (library.getProgramOrder(), factoryRoot);
    ASSERT_EQ (names.size(), 27);
    EXPECT_EQ (names[0], "Ambient/Endless Plate.pmt");
    EXPECT_EQ (names[14], "Guitar/Blues Rotary.pmt");
    EXPECT_EQ (names[26], "Lo-Fi/Worn Tape Wobble.pmt");
}

namespace
{
struct ProgramCase
{
    const char* name;
    bool enabled;
    std::vector<std::pair<int, int>> events;   // (offset, program) within one block
    int loads;                                 // the program whose preset ends up loaded; -1: none
};

void PrintTo (const ProgramCase& c, std::ostream* os) { *os << c.name; }

class ProgramChanges : public ::testing::TestWithParam<ProgramCase> {};
} // namespace

TEST_P (ProgramChanges, LoadTheNumberedPresetOrNothing)
{
    const auto& c = GetParam();
    Switching s (c.enabled);
    const auto before = s.values();

    s.block();
    juce::MidiBuffer midi;
    for (const auto& [offset, program] : c.events)
        midi.addEvent (juce::MidiMessage::programChange (1, program), offset);
    s.p.processBlock (s.buffer, midi);
    s.settle();
    s.block();

    EXPECT_FALSE (s.p.isSwitchingPreset());
    if (c.loads < 0)
    {
        EXPECT_EQ (s.values(), before);
        EXPECT_EQ (s.p.presetManager->getCurrentPresetFile(), juce::File());
    }
    else
    {
        EXPECT_EQ (s.values(), Switching::valuesOf (s.programFile (c.loads)));
        EXPECT_EQ (s.p.presetManager->getCurrentPresetFile(), s.programFile (c.loads));
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, ProgramChanges, ::testing::Values (
    ProgramCase { "IgnoredWhileTheOptionIsOff", false, { { 0, 3 } }, -1 },
    ProgramCase { "First", true, { { 0, 0 } }, 0 },
    ProgramCase { "Last", true, { { 100, 26 } }, 26 },
    ProgramCase { "BeyondTheLast", true, { { 0, 27 } }, -1 },
    ProgramCase { "HighestNumber", true, { { 0, 127 } }, -1 },
    ProgramCase { "TwoInOneBlockTheLatestWins", true, { { 10, 3 }, { 200, 5 } }, 5 },
    ProgramCase { "OneBeyondTheLastChangesNothingAfterAValidOne", true, { { 10, 5 }, { 20, 100 } }, 5 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A program beyond the last preset leaves the sound itself untouched: no fade, no gap.
TEST (ProgramChange, BeyondTheLastDoesNotDipTheSound)
{
    Switching with, without;
    with.block();
    without.block();
    const auto a = with.block ({ { 0, 99 } });
    const auto b = without.block();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i));
    EXPECT_FALSE (with.p.isSwitchingPreset());
}

// Program Change reaches the sound while a convolver still loads its impulse, and while the
// new preset's own impulse loads: the switch ends with the preset's impulse in place.
TEST (ProgramChange, CompletesWhileImpulsesLoad)
{
    Switching s;
    const int oceanStream = 1;   // a convolver preset
    s.p.setParameter (ParameterBank::indexOf (0, ParameterBank::algo), 4.0f / 13.0f);
    s.p.setParameter (ParameterBank::indexOf (0, ParameterBank::enabled), 1.0f);
    s.p.setParameter (ParameterBank::indexOf (0, ParameterBank::impulse), 6.0f / 7.0f);
    s.block ({ { 0, oceanStream } });   // the old impulse is requested in this very block
    s.settle();

    ASSERT_FALSE (s.p.isSwitchingPreset());
    EXPECT_EQ (s.values(), Switching::valuesOf (s.programFile (oceanStream)));
    EXPECT_TRUE (s.p.impulsesReady());
    for (int slot = 0; slot < ParameterBank::numSlots; ++slot)
    {
        const auto& g = s.p.slots[(size_t) slot].getCurrentGadget();
        if (g.hasImpulseSelector)
        {
            EXPECT_EQ (g.loadedImpulse.load(), (int) s.p.parameters.getPlainValue (ParameterBank::indexOf (slot, ParameterBank::impulse)));
        }
    }
}

// From a long plate tail to a crunch: the old sound fades out over ten milliseconds from the
// Program Change, the output is silent while the preset loads, and the new sound fades in. No
// step across the switch is larger than the steady sounds' own (a cut would jump by the tail's
// whole level).
TEST (ProgramChange, SwitchesWithoutAClick)
{
    Switching s;
    const int endlessPlate = 0, warmCrunch = 20;
    std::vector<float> before, across, after;
    const auto record = [] (std::vector<float>& into, const juce::AudioBuffer<float>& b)
    {
        for (int k = 0; k < blockSize; ++k)
            into.push_back (b.getSample (0, k));
    };

    s.block ({ { 0, endlessPlate } });
    s.settle();
    for (int i = 0; i < 40; ++i)
        record (before, s.block());

    const int offset = 100;
    record (across, s.block ({ { offset, warmCrunch } }));
    for (int i = 0; i < 40 && s.p.isSwitchingPreset(); ++i)
        record (across, s.block());
    for (int i = 0; i < 4; ++i)
        record (across, s.block());
    for (int i = 0; i < 40; ++i)
        record (after, s.block());

    EXPECT_FALSE (s.p.isSwitchingPreset());
    EXPECT_EQ (s.values(), Switching::valuesOf (s.programFile (warmCrunch)));

    const auto silent = std::find (across.begin() + offset, across.end(), 0.0f);
    EXPECT_NEAR (silent - (across.begin() + offset), PresetSwitch::fadeSeconds * rate, 1.0);

    const float steadyStep = std::max (largestStep (before), largestStep (after));
    EXPECT_GT (steadyStep, 0.0f);
    EXPECT_LE (largestStep (across), steadyStep) << "steady sounds step by up to " << steadyStep;
}

// Before the first sample there is nothing to fade: the preset plays at once, at full level,
// exactly as one loaded before playback.
TEST (ProgramChange, BeforeAnythingPlayedTheNewSoundStartsAtFullLevel)
{
    Switching switched, loaded;
    const int slapbackTwang = 19;
    ASSERT_TRUE (loaded.p.presetManager->loadPreset (loaded.programFile (slapbackTwang)));
    loaded.p.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> none (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, slapbackTwang), 0);
    switched.p.processBlock (none, midi);
    ASSERT_TRUE (switched.p.loadRequestedProgram());

    for (int b = 0; b < 8; ++b)
    {
        const auto& x = switched.block();
        const auto& y = loaded.block();
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (x.getSample (0, i), y.getSample (0, i)) << "block " << b << " sample " << i;
    }
}

// The choice is the user's: read from the options file by every new instance, and written back
// with whatever else the file holds.
TEST (ProgramChangeOption, IsReadByNewInstancesAndKeepsOtherLines)
{
    const auto file = UserOptions::getFile();
    ASSERT_NE (file, juce::File());
    file.deleteFile();
    EXPECT_FALSE (FretwerkAudioProcessor().isProgramChangeEnabled());

    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("colour = amber\n"));
    UserOptions on;
    on.programChangeSwitchesPresets = true;
    ASSERT_TRUE (on.save());
    EXPECT_TRUE (FretwerkAudioProcessor().isProgramChangeEnabled());
    EXPECT_TRUE (file.loadFileAsString().contains ("colour = amber"));

    file.replaceWithText ("program-change-switches-presets = off\n");
    EXPECT_FALSE (FretwerkAudioProcessor().isProgramChangeEnabled());
    file.deleteFile();
}

TEST (UserOptionsFile, ReadsOnlyWhatItKnows)
{
    const struct { const char* text; bool programChange; int zoom; } cases[] = {
        { "", false, 100 },
        { "program-change-switches-presets = on", true, 100 },
        { "  program-change-switches-presets=on  \r\n zoom=200\r\n", true, 200 },
        { "program-change-switches-presets = yes", false, 100 },
        { "program-change = on", false, 100 },
        { "zoom = 150", false, 150 },
        { "zoom = 175", false, 100 },    // only the offered sizes
        { "zoom = 150%", false, 100 },
    };
    for (const auto& c : cases)
    {
        const auto options = UserOptions::readText (c.text);
        EXPECT_EQ (options.programChangeSwitchesPresets, c.programChange) << c.text;
        EXPECT_EQ (options.zoomPercent, c.zoom) << c.text;
    }

    UserOptions written;
    written.zoomPercent = 150;
    EXPECT_EQ (UserOptions::readText (written.writeText ("zoom = 200\n")).zoomPercent, 150);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
