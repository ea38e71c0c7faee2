// Runs fretwerk-demo-check, the measure make demo holds every render to, on renders made up of
// sines whose figures are known exactly: 441 Hz and 882 Hz fill a second with whole cycles, so
// they are orthogonal and their energies add.

#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 44100.0;
constexpr int second = 44100;

// A sine in both channels of a stretch of `audio`, added to what is there.
void addSine (juce::AudioBuffer<float>& audio, int start, int length, double hz, double amplitude)
{
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = start; i < start + length; ++i)
            audio.addSample (c, i, (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate)));
}

// Peak amplitude of a sine whose rms level is the given dBFS.
double sineAt (double dbfs)
{
    return std::sqrt (2.0) * juce::Decibels::decibelsToGain (dbfs, -300.0);
}

struct Piece
{
    int start, length;
    double hz, amplitude;
};

struct CheckCase
{
    const char* name;
    std::vector<Piece> render;          // the dry render is one second of 441 Hz at 0.5
    int tailSamples;
    std::vector<const char*> limits;
    int exitCode;
    const char* printed;                // on standard output or error
};

void PrintTo (const CheckCase& c, std::ostream* os) { *os << c.name; }

class DemoCheck : public ::testing::TestWithParam<CheckCase>
{
protected:
    void write (const juce::String& name, int length, const std::vector<Piece>& pieces) const
    {
        juce::AudioBuffer<float> audio (2, length);
        audio.clear();
        for (const auto& p : pieces)
            addSine (audio, p.start, p.length, p.hz, p.amplitude);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (temp.folder.getChildFile (name).createOutputStream().release(), rate, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, length);
    }

    TempFolder temp;
};

TEST_P (DemoCheck, MeasuresAndHoldsToTheLimits)
{
    const auto& c = GetParam();
    write ("dry.wav", second, { { 0, second, 441.0, 0.5 } });
    write ("render.wav", second + c.tailSamples, c.render);

    juce::StringArray command { FRETWERK_DEMO_CHECK, "dry.wav", "render.wav" };
    for (auto* a : c.limits)
        command.add (a);
    const auto previous = juce::File::getCurrentWorkingDirectory();
    temp.folder.setAsCurrentWorkingDirectory();
    juce::ChildProcess process;
    const bool started = process.start (command);
    previous.setAsCurrentWorkingDirectory();
    ASSERT_TRUE (started);
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (20000);

    EXPECT_EQ ((int) process.getExitCode(), c.exitCode) << output;
    EXPECT_TRUE (output.contains (c.printed)) << output;
}

const Piece dry { 0, second, 441.0, 0.5 };
const Piece half { 0, second, 441.0, 0.25 };

INSTANTIATE_TEST_SUITE_P (Renders, DemoCheck, ::testing::Values (
    // The distance from dry: the plain one, and the one left when the levels are matched.
    CheckCase { "TheDryClipItself", { dry }, 0, { "--differs-by", "-20" }, 1, "is too close to the dry sound (-inf dB" },
    CheckCase { "OnlyQuieter", { half }, 0, { "--differs-by", "-20" }, 1, "differs from dry by -6.0 dB (-inf dB beyond" },
    CheckCase { "SomethingAdded", { dry, { 0, second, 882.0, 0.1 } }, 0, { "--differs-by", "-20" }, 0,
                "differs from dry by -14.0 dB (-14.0 dB beyond a change of level)" },
    CheckCase { "QuieterWithLittleAdded", { half, { 0, second, 882.0, 0.02 } }, 0, { "--differs-by", "-20" }, 1,
                "too close to the dry sound (-21.9 dB beyond a change of level, needs -20 dB)" },
    // The end: the level of the last 100 ms, and when it falls below the limit for good.
    CheckCase { "EndsInSilence", { dry }, second / 2, { "--ends-below", "-60" }, 0,
                "ends in digital silence, below -60 dBFS from 0.0 s after the dry clip" },
    CheckCase { "EndsStillSounding", { dry, { second, second / 2, 1000.0, sineAt (-50.0) } }, second / 2, { "--ends-below", "-60" }, 1,
                "ends while it still sounds (-50.0 dBFS, needs below -60 dBFS)" },
    CheckCase { "RingsOnAfterTheClip",
                { dry, { second, 3 * second / 10, 1000.0, sineAt (-50.0) }, { second, second / 2, 1000.0, sineAt (-70.0) } },
                second / 2, { "--ends-below", "-60" }, 0, "ends at -70.0 dBFS, below -60 dBFS from 0.3 s after the dry clip" },
    CheckCase { "UnknownOption", { dry }, 0, { "--louder" }, 2, "usage: fretwerk-demo-check" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
