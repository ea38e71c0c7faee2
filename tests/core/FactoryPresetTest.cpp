#include "core/FretwerkAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
const juce::File factoryRoot { FRETWERK_FACTORY_PRESETS };

struct FactoryPreset { juce::String category, file; };

std::vector<FactoryPreset> listFactoryPresets()
{
    std::vector<FactoryPreset> list;
    for (const auto& folder : factoryRoot.findChildFiles (juce::File::findDirectories, false))
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.pmt"))
            list.push_back ({ folder.getFileName(), file.getFileName() });
    return list;
}

// Two plucked notes: decaying harmonics with brighter overtones dying first, peaking near -10 dBFS.
juce::AudioBuffer<float> pluckedGuitar (double sampleRate, int numSamples)
{
    juce::AudioBuffer<float> b (2, numSamples);
    b.clear();
    const struct { double frequency, start; } notes[] = { { 82.41, 0.0 }, { 196.0, 0.3 } };
    for (const auto& note : notes)
    {
        for (int i = (int) (note.start * sampleRate); i < numSamples; ++i)
        {
            const double t = i / sampleRate - note.start;
            double x = 0.0;
            for (int h = 1; h <= 10; ++h)
                x += std::sin (2.0 * M_PI * h * note.frequency * t) * std::exp (-t * (2.0 + 1.5 * h)) / h;
            for (int c = 0; c < 2; ++c)
                b.addSample (c, i, (float) (0.17 * x));
        }
    }
    return b;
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
    constexpr int blockSize = 256;
    p.prepareToPlay (sampleRate, blockSize);

    auto audio = pluckedGuitar (sampleRate, 32768);
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, blockSize);
        p.processBlock (block, midi);
    }

    double sumSquares = 0.0;
    float peak = 0.0f;
    bool finite = true;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float x = audio.getSample (c, i);
            finite = finite && std::isfinite (x);
            peak = std::max (peak, std::abs (x));
            sumSquares += (double) x * x;
        }
    const double rmsDb = 10.0 * std::log10 (sumSquares / (2.0 * audio.getNumSamples()) + 1.0e-30);

    EXPECT_TRUE (finite);
    EXPECT_GT (rmsDb, -50.0);
    EXPECT_LE (20.0 * std::log10 (peak), 6.0);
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
