#pragma once

#include "core/FretwerkAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Shared pieces of the fuzz targets: a reader that takes values from the fuzzer's bytes and
// a processor whose preset library lives in a private temporary folder.
namespace fuzz
{
class Bytes
{
public:
    Bytes (const std::uint8_t* d, std::size_t n) : data (d), size (n) {}

    bool empty() const { return pos >= size; }
    std::size_t remaining() const { return size - pos; }

    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }

    std::uint32_t word()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= (std::uint32_t) byte() << (8 * i);
        return v;
    }

    float anyFloat()
    {
        const auto bits = word();
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        return f;
    }

    // Up to n bytes, fewer at the end of the input.
    juce::MemoryBlock take (std::size_t n)
    {
        n = std::min (n, remaining());
        juce::MemoryBlock block (data + pos, n);
        pos += n;
        return block;
    }

    // Bytes that are not UTF-8 give an empty name: the framework's strings assume valid UTF-8,
    // and the file system and XML paths below only ever hand over checked text.
    juce::String text (std::size_t n)
    {
        const auto block = take (n);
        const auto* bytes = static_cast<const char*> (block.getData());
        if (block.getSize() == 0 || ! juce::CharPointer_UTF8::isValidString (bytes, (int) block.getSize()))
            return {};
        return juce::String::fromUTF8 (bytes, (int) block.getSize());
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

// Stops the run at once: libFuzzer keeps the input that led here.
inline void expect (bool condition, const char* what)
{
    if (! condition)
    {
        fprintf (stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline bool finite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

// A folder below the system's temporary folder, removed when the fuzzer exits.
struct TemporaryRoot
{
    TemporaryRoot()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("fretwerk-fuzz", "", false))
    {
        folder.createDirectory();
    }
    ~TemporaryRoot() { folder.deleteRecursively(); }

    juce::File folder;
};

// One processor for the whole run: building one per input would spend the time on threads
// and allocation instead of on the code under test.
struct Rig
{
    TemporaryRoot root;
    FretwerkAudioProcessor processor;
    juce::MemoryBlock defaultState;

    Rig()
    {
        processor.presetManager = std::make_unique<PresetManager> (&processor.parameters, root.folder.getChildFile ("Presets"));
        processor.presetManager->savePreset (root.folder.getChildFile ("Presets/Guitar/Clean.pmt"));
        processor.getStateInformation (defaultState);
    }

    // Back to the state after construction, so that a saved crash input replays alike.
    void restart (double rate, int block)
    {
        processor.setStateInformation (defaultState.getData(), (int) defaultState.getSize());
        processor.prepareToPlay (rate, block);
    }
};
} // namespace fuzz
