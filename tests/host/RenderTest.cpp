// Runs the fretwerk-render program as a user would and compares what it writes with the
// processor driven directly in this process.

#include "core/FretwerkAudioProcessor.h"
#include "support/FakePlayHead.h"
#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
struct RunResult
{
    int exitCode = -1;
    juce::String output;
};

class RenderFixture
{
public:
    RunResult run (const juce::StringArray& args) const
    {
        juce::StringArray command { FRETWERK_RENDER };
        command.addArray (args);
        juce::ChildProcess process;
        RunResult r;
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        const bool started = process.start (command);
        previous.setAsCurrentWorkingDirectory();
        if (! started)
            return r;
        r.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        r.exitCode = (int) process.getExitCode();
        return r;
    }

    juce::File writeWav (const juce::String& name, const juce::AudioBuffer<float>& audio, double rate, int bits = 32) const
    {
        auto file = folder.getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate,
                                                                              (unsigned int) audio.getNumChannels(), bits, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file;
    }

    static std::pair<juce::AudioBuffer<float>, double> readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return { audio, reader->sampleRate };
    }

    static juce::AudioBuffer<float> noise (int channels, int length, int seed)
    {
        juce::AudioBuffer<float> b (channels, length);
        juce::Random r (seed);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                b.setSample (c, i, r.nextFloat() - 0.5f);
        return b;
    }

    TempFolder temp;
    const juce::File folder = temp.folder;
};

//==============================================================================================
struct ArgumentCase
{
    const char* name;
    std::vector<const char*> args;
    bool succeeds;
    const char* expectedText;
};

void PrintTo (const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class RenderArguments : public ::testing::TestWithParam<ArgumentCase>, protected RenderFixture {};

TEST_P (RenderArguments, ExitCodeAndMessage)
{
    // Files some cases refer to: a text file posing as a WAV, a three-channel WAV, a preset.
    folder.getChildFile ("text.wav").replaceWithText ("not audio");
    writeWav ("three.wav", noise (3, 100, 1), 44100.0);
    writeWav ("short.wav", noise (2, 100, 1), 44100.0);
    folder.getChildFile ("big.pmt").replaceWithText ("<Gadgets NumParameters=\"41\"/>");
    folder.getChildFile ("bad.pmt").replaceWithText ("{ \"not\": \"xml\" }");
    folder.getChildFile ("nocount.pmt").replaceWithText ("<Gadgets");
    folder.getChildFile ("delay.pmt").replaceWithText ("<?xml version=\"1.0\"?>\n<Gadgets NumParameters=\"40\" INDXALGO0=\"6\" PRM10=\"0.25\" ENABLED0=\"1\"/>");

    const auto& c = GetParam();
    juce::StringArray args;
    for (auto* a : c.args)
        args.add (a);
    const auto r = run (args);

    if (c.succeeds)
    {
        EXPECT_EQ (r.exitCode, 0) << r.output;
    }
    else
    {
        EXPECT_GT (r.exitCode, 0) << r.output;      // an orderly exit, not a signal
        EXPECT_TRUE (r.output.startsWith ("fretwerk-render: ")) << r.output;
        EXPECT_EQ (r.output.trimEnd().indexOfChar ('\n'), -1) << "one line only: " << r.output;
    }
    EXPECT_TRUE (r.output.contains (c.expectedText)) << r.output;
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderArguments, ::testing::Values (
    ArgumentCase { "List", { "--list" }, true, "ALGO-SLOT1" },
    ArgumentCase { "ListShowsCatalogue", { "--list" }, true, "Deriv Idiviz" },
    ArgumentCase { "ListAfterSet", { "--set", "OUTPUT-SLOT1=1", "--list" }, true, "40.0 dB" },
    ArgumentCase { "ListAfterPreset", { "--preset", "delay.pmt", "--list" }, true, "6.0" },
    ArgumentCase { "SetAfterPreset", { "--preset", "delay.pmt", "--set", "ALGO-SLOT1=0", "--list" }, true, "ALGO-SLOT1     = 0.0000" },
    ArgumentCase { "Help", { "--help" }, true, "usage" },
    ArgumentCase { "Snapshot", { "--set", "ALGO-SLOT1=0.5", "--snapshot", "window.png" }, true, "snapshot 732 x 430" },
    ArgumentCase { "SnapshotNotPng", { "--snapshot", "window.jpg" }, false, ".png" },
    ArgumentCase { "RenderFile", { "short.wav", "-o", "o.wav", "--block", "7" }, true, "o.wav" },
    ArgumentCase { "UnknownParameter", { "--set", "VOLUME=1" }, false, "unknown parameter 'VOLUME'" },
    ArgumentCase { "SetWithoutValue", { "--set", "ALGO-SLOT1" }, false, "NAME=VALUE" },
    ArgumentCase { "ValueOutOfRange", { "--set", "ALGO-SLOT1=1.5" }, false, "value for ALGO-SLOT1" },
    ArgumentCase { "ValueNotANumber", { "--set", "ALGO-SLOT1=half" }, false, "value for ALGO-SLOT1" },
    ArgumentCase { "ZeroBlock", { "--block", "0" }, false, "block size" },
    ArgumentCase { "FractionalBlock", { "--block", "2.5" }, false, "block size" },
    ArgumentCase { "NegativeTempo", { "--tempo", "-5" }, false, "tempo" },
    ArgumentCase { "NegativeTail", { "--tail", "-1" }, false, "tail" },
    ArgumentCase { "ControllerOutOfRange", { "--cc", "0:128:1" }, false, "controller" },
    ArgumentCase { "ControllerIncomplete", { "--cc", "0:7" }, false, "SAMPLE:CC:VALUE" },
    ArgumentCase { "OptionWithoutValue", { "--preset" }, false, "needs a value" },
    ArgumentCase { "UnknownOption", { "--bogus" }, false, "unknown option --bogus" },
    ArgumentCase { "TwoInputs", { "short.wav", "short.wav" }, false, "more than one input" },
    ArgumentCase { "RateWithFile", { "short.wav", "--rate", "48000" }, false, "--rate" },
    ArgumentCase { "MissingInput", { "missing.wav" }, false, "cannot read" },
    ArgumentCase { "NotAWav", { "text.wav" }, false, "not a readable WAV" },
    ArgumentCase { "ThreeChannels", { "three.wav" }, false, "mono and stereo" },
    ArgumentCase { "MissingPreset", { "--preset", "missing.pmt" }, false, "cannot read" },
    ArgumentCase { "PresetNotXml", { "--preset", "bad.pmt" }, false, "is not a preset file" },
    ArgumentCase { "PresetWithoutCount", { "--preset", "nocount.pmt" }, false, "is not a preset file" },
    ArgumentCase { "PresetTooLarge", { "--preset", "big.pmt" }, false, "more than 40" },
    ArgumentCase { "MissingState", { "--state", "missing.state" }, false, "cannot read" },
    ArgumentCase { "UnwritableOutput", { "short.wav", "-o", "text.wav/out.wav" }, false, "cannot" }),
    [] (const ::testing::TestParamInfo<ArgumentCase>& caseInfo) { return std::string (caseInfo.param.name); });

//==============================================================================================
class Render : public ::testing::Test, protected RenderFixture
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// The renderer must be a host like any other: the same processor, the same parameter
// writes, the same blocks, MIDI and tempo give the same samples.
TEST_F (Render, OutputEqualsTheProcessorRunDirectly)
{
    const double rate = 48000.0;
    const int block = 300, length = 24000, tail = 4800;
    const auto input = noise (2, length, 7);
    writeWav ("in.wav", input, rate);

    const auto r = run ({ "in.wav", "-o", "out.wav", "--block", "300", "--tempo", "100", "--tail", "0.1",
                          "--set", "ALGO-SLOT1=0.46153846", "--set", "PRM1-SLOT1=0.3", "--set", "PRM3-SLOT1=0.9",
                          "--set", "OUTPUT-SLOT1=0.6", "--set", "HOT-SLOT1=1", "--cc", "1000:20:64" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (r.output.trimEnd().indexOfChar ('\n'), -1) << "one summary line: " << r.output;
    EXPECT_TRUE (r.output.contains ("in.wav: peak ")) << r.output;
    EXPECT_TRUE (r.output.contains ("out.wav: peak ")) << r.output;

    const auto [rendered, renderedRate] = readWav (folder.getChildFile ("out.wav"));
    ASSERT_EQ (rendered.getNumChannels(), 2);
    ASSERT_EQ (rendered.getNumSamples(), length + tail);
    EXPECT_EQ (renderedRate, rate);

    FretwerkAudioProcessor p;
    FakePlayHead head (100.0);
    p.setPlayHead (&head);
    const std::pair<const char*, float> settings[] = { { "ALGO-SLOT1", 0.46153846f }, { "PRM1-SLOT1", 0.3f }, { "PRM3-SLOT1", 0.9f },
                                                        { "OUTPUT-SLOT1", 0.6f }, { "HOT-SLOT1", 1.0f } };
    for (const auto& [name, value] : settings)
        for (int i = 0; i < p.getNumParameters(); ++i)
            if (p.getParameterName (i) == name)
                p.setParameter (i, value);
    p.prepareToPlay (rate, block);

    juce::AudioBuffer<float> expected (2, length + tail);
    expected.clear();
    for (int c = 0; c < 2; ++c)
        expected.copyFrom (c, 0, input, c, 0, length);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < expected.getNumSamples(); pos += block)
    {
        const int n = juce::jmin (block, expected.getNumSamples() - pos);
        midi.clear();
        if (pos <= 1000 && 1000 < pos + n)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 1000 - pos);
        juce::AudioBuffer<float> view (expected.getArrayOfWritePointers(), 2, pos, n);
        p.processBlock (view, midi);
    }
    p.setPlayHead (nullptr);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (rendered.getSample (c, i), expected.getSample (c, i)) << "channel " << c << ", sample " << i;
}

TEST_F (Render, MonoInputFeedsBothChannelsAtItsOwnRate)
{
    writeWav ("mono.wav", noise (1, 2000, 3), 22050.0, 16);
    const auto r = run ({ "mono.wav", "-o", "out.wav", "--set", "ENABLED-SLOT1=0" });
    ASSERT_EQ (r.exitCode, 0) << r.output;

    const auto [in, inRate] = readWav (folder.getChildFile ("mono.wav"));
    const auto [out, outRate] = readWav (folder.getChildFile ("out.wav"));
    ASSERT_EQ (out.getNumChannels(), 2);
    ASSERT_EQ (out.getNumSamples(), 2000);
    EXPECT_EQ (outRate, 22050.0);
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_EQ (out.getSample (0, i), in.getSample (0, i)) << i;
        ASSERT_EQ (out.getSample (1, i), in.getSample (0, i)) << i;
    }
}

TEST_F (Render, BuiltInClipRendersAtTheRequestedRate)
{
    const auto r = run ({ "-o", "clip.wav", "--rate", "48000" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.startsWith ("built-in clip: peak ")) << r.output;

    const auto [out, outRate] = readWav (folder.getChildFile ("clip.wav"));
    EXPECT_EQ (outRate, 48000.0);
    EXPECT_EQ (out.getNumChannels(), 2);
    EXPECT_GT (out.getNumSamples(), 3 * 48000);             // the clip lasts a few seconds
    EXPECT_GT (out.getMagnitude (0, out.getNumSamples()), 0.1f);
}
} // namespace

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
