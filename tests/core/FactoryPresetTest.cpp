#include "core/FretwerkAudioProcessor.h"
#include "support/WaitFor.h"

#include "FretwerkResources.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
const juce::File factoryRoot { FRETWERK_FACTORY_PRESETS };

struct FactoryPreset { juce::String category, file; };

void PrintTo (const FactoryPreset& p, std::ostream* os)
{
    *os << (p.category + "/" + p.file).toStdString();
}

std::vector<FactoryPreset> listFactoryPresets()
{
    std::vector<FactoryPreset> list;
    for (const auto& folder : factoryRoot.findChildFiles (juce::File::findDirectories, false))
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.pmt"))
            list.push_back ({ folder.getFileName(), file.getFileName() });
    return list;
}

// The guitar clip the plug-in carries for demonstrations, on both channels: real playing with
// real attacks and decays, which is what the presets were balanced on.
const juce::AudioBuffer<float>& demoClip()
{
    static const juce::AudioBuffer<float> clip = []
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
            new juce::MemoryInputStream (FretwerkResources::guitardi_wav, (size_t) FretwerkResources::guitardi_wavSize, false), true));
        juce::AudioBuffer<float> b (2, reader != nullptr ? (int) reader->lengthInSamples : 0);
        if (reader != nullptr)
        {
            reader->read (&b, 0, b.getNumSamples(), 0, true, true);
            if (reader->numChannels == 1)
                b.copyFrom (1, 0, b, 0, 0, b.getNumSamples());
        }
        return b;
    }();
    return clip;
}

struct Levels { double peakDb, rmsDb; };

Levels levelsOf (const juce::AudioBuffer<float>& b)
{
    double sumSquares = 0.0;
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const float x = b.getSample (c, i);
            peak = std::max (peak, std::abs (x));
            sumSquares += (double) x * x;
        }
    return { 20.0 * std::log10 (peak + 1.0e-30),
             10.0 * std::log10 (sumSquares / (b.getNumChannels() * (double) b.getNumSamples()) + 1.0e-30) };
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

class FactoryPresets : public ::testing::TestWithParam<FactoryPreset> {};
} // namespace

TEST_P (FactoryPresets, FileIsExactlyWhatTheWriterProducesAndSoundsSane)
{
    const auto file = factoryRoot.getChildFile (GetParam().category).getChildFile (GetParam().file);

    FretwerkAudioProcessor p;
    p.presetManager = std::make_unique<PresetManager> (&p.parameters, factoryRoot);
    int d = -1, k = -1;
    p.presetManager->findPreset (file, d, k);
    p.presetManager->loadPreset (d, k);
    ASSERT_EQ (p.presetManager->getCurrentPresetFile(), file);

    juce::MemoryBlock stored;
    ASSERT_TRUE (file.loadFileAsData (stored));
    EXPECT_EQ (stored.toString(), PresetManager::createPresetText (p.parameters));

    p.applyAllParameters();
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    p.prepareToPlay (sampleRate, blockSize);

    // The convolving gadgets load their impulses on worker threads; a host would hear a few
    // dry blocks first, the measurement here waits so that it is the same on every run.
    for (auto& slot : p.slots)
        for (int g = 0; g < GadgetSlot::numGadgets; ++g)
            ASSERT_TRUE (testwait::waitFor ([&] { return slot.getGadget (g).impulsesReady(); }));

    const auto& dry = demoClip();
    ASSERT_GT (dry.getNumSamples(), (int) sampleRate);
    auto audio = dry;
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, std::min (blockSize, audio.getNumSamples() - start));
        p.processBlock (block, midi);
    }
    ASSERT_TRUE (allFinite (audio));

    // Loud enough to use without reaching for the output knob, never hot enough to clip a
    // host's fixed-point path by much, and not far below the dry guitar.
    const auto in = levelsOf (dry), out = levelsOf (audio);
    EXPECT_LE (out.peakDb, 0.0);
    EXPECT_GE (out.peakDb, -15.0);
    EXPECT_GE (out.rmsDb, in.rmsDb - 9.0);
    EXPECT_LE (out.rmsDb, in.rmsDb + 9.0);

    // Every preset audibly changes the guitar: what it adds or takes away is well above the
    // last bits of the dry signal.
    auto difference = audio;
    for (int c = 0; c < 2; ++c)
        difference.addFrom (c, 0, dry, c, 0, dry.getNumSamples(), -1.0f);
    EXPECT_GT (levelsOf (difference).rmsDb, in.rmsDb - 20.0);
}

INSTANTIATE_TEST_SUITE_P (Library, FactoryPresets, ::testing::ValuesIn (listFactoryPresets()),
    [] (const auto& testInfo)
    {
        auto name = (testInfo.param.category + "_" + testInfo.param.file.dropLastCharacters (4)).retainCharacters (
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
        return name.toStdString();
    });

TEST (FactoryPresetLibrary, EveryCategoryHoldsPresets)
{
    const auto folders = factoryRoot.findChildFiles (juce::File::findDirectories, false);
    ASSERT_FALSE (folders.isEmpty());
    for (const auto& folder : folders)
        EXPECT_FALSE (folder.findChildFiles (juce::File::findFiles, false, "*.pmt").isEmpty()) << folder.getFileName();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
