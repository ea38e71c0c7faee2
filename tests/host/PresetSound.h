#pragma once

// The factory presets as the plug-in loads them from its own library (the presets/ folder of
// the sources): their list, the state the plug-in then writes, and their sound, which a host's
// own way of applying a preset must give to the last bit.

#include "core/FretwerkAudioProcessor.h"
#include "support/PluckedStrings.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace presetsound
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;          // whole partitions of the convolver: see play()
constexpr int silentBlocks = 32;
constexpr int soundingBlocks = 160;

struct FactoryPreset
{
    juce::String category, name;

    juce::File file() const
    {
        return juce::File (FRETWERK_FACTORY_PRESETS).getChildFile (category).getChildFile (name + ".pmt");
    }
};

inline void PrintTo (const FactoryPreset& p, std::ostream* os)
{
    *os << (p.category + " / " + p.name).toStdString();
}

inline std::string testName (const ::testing::TestParamInfo<FactoryPreset>& info)
{
    return (info.param.category + "_" + info.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_").toStdString();
}

// Every preset of the library, by category and name.
inline std::vector<FactoryPreset> factoryPresets()
{
    std::vector<FactoryPreset> presets;
    for (const auto& folder : juce::File (FRETWERK_FACTORY_PRESETS).findChildFiles (juce::File::findDirectories, false))
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.pmt"))
            presets.push_back ({ folder.getFileName(), file.getFileNameWithoutExtension() });
    std::sort (presets.begin(), presets.end(), [] (const auto& a, const auto& b)
               { return a.category != b.category ? a.category < b.category : a.name < b.name; });
    return presets;
}

// Presets whose sound repeats exactly from run to run (the tape's hiss and the rotor's starting
// angles are drawn at random, so presets with those are not among them): a reverb, a delay
// behind the tube stage, and the convolver with an impulse other than the one it starts with,
// which the host's copy must bring along.
inline const FactoryPreset soundChecked[] = {
    { "Guitar", "Clean Plate" },
    { "Guitar", "Hot Lead Echo" },
    { "Experimental", "Radar Sweep" },
};

// A processor holding the preset as its own library loads it when the user picks it.
inline std::unique_ptr<FretwerkAudioProcessor> loadedFromLibrary (const FactoryPreset& preset)
{
    auto p = std::make_unique<FretwerkAudioProcessor>();
    p->presetManager = std::make_unique<PresetManager> (&p->parameters, juce::File (FRETWERK_FACTORY_PRESETS));
    int folder = -1, file = -1;
    p->presetManager->findPreset (preset.file(), folder, file);
    p->presetManager->loadPreset (folder, file);
    if (p->presetManager->getCurrentPresetFile() != preset.file())
        ADD_FAILURE() << "the library has no " << preset.file().getFullPathName();
    p->applyAllParameters();
    return p;
}

// The state the plug-in writes with the preset loaded from its library.
inline juce::MemoryBlock libraryState (const FactoryPreset& preset)
{
    juce::MemoryBlock state;
    loadedFromLibrary (preset)->getStateInformation (state);
    return state;
}

using ProcessBlock = std::function<void (juce::AudioBuffer<float>&)>;

// Silence, then guitar, a block at a time. The convolving gadgets load their impulses on worker
// threads after a start or a restore and pass audio through until then; during the silence
// that makes no difference to anything (the convolver's state is all zeros either way, and its
// partitions start at a block boundary), so a run sounds the same whenever the impulse arrived
// within it. A host plays the silence at the pace of the audio, which gives the workers their
// time; the library's own run waits for them instead.
inline juce::AudioBuffer<float> play (const ProcessBlock& process, bool atHostPace)
{
    const auto guitar = testsignals::pluckedStrings (sampleRate, soundingBlocks * blockSize, 0.8f);
    juce::AudioBuffer<float> out (2, (silentBlocks + soundingBlocks) * blockSize);
    out.clear();
    out.copyFrom (0, silentBlocks * blockSize, guitar.left.data(), guitar.size());
    out.copyFrom (1, silentBlocks * blockSize, guitar.right.data(), guitar.size());

    const auto period = std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
    for (int b = 0; b < silentBlocks + soundingBlocks; ++b)
    {
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        process (block);
        if (atHostPace && b < silentBlocks)
            std::this_thread::sleep_for (period);
    }
    return out;
}

// The preset's sound when the plug-in loads it from its library.
inline juce::AudioBuffer<float> librarySound (const FactoryPreset& preset)
{
    auto p = loadedFromLibrary (preset);
    p->prepareToPlay (sampleRate, blockSize);
    for (auto& slot : p->slots)
        for (int g = 0; g < GadgetSlot::numGadgets; ++g)
            EXPECT_TRUE (testwait::waitFor ([&] { return slot.getGadget (g).impulsesReady(); }));

    return play ([&] (juce::AudioBuffer<float>& block)
                 {
                     juce::MidiBuffer midi;
                     p->processBlock (block, midi);
                 },
                 false);
}

inline ::testing::AssertionResult sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getReadPointer (c) + i, b.getReadPointer (c) + i, sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "channel " << c << ", sample " << i << ": "
                                                     << a.getSample (c, i) << " instead of " << b.getSample (c, i);
    return ::testing::AssertionSuccess();
}

// Whether a host's way of applying the preset gives the library's sound, bit for bit. start()
// makes a new instance with the preset applied and returns its block processing (empty if
// that failed). A run can miss only when an impulse took longer to load than the host played
// silence; then a new instance tries again. A wrong state never matches, so only a broken
// restore reaches the time limit.
inline ::testing::AssertionResult soundsLikeLibrary (const FactoryPreset& preset, const std::function<ProcessBlock()>& start)
{
    const auto expected = librarySound (preset);
    auto result = ::testing::AssertionSuccess();
    testwait::waitFor ([&]
    {
        const auto process = start();
        result = process ? sameSamples (play (process, true), expected)
                         : ::testing::AssertionFailure() << "the preset could not be applied";
        return result || ! process;
    });
    return result;
}
} // namespace presetsound
