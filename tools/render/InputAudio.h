#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <vector>

// The sound a render plays: a WAV file, read a block at a time as the render goes, or the
// built-in guitar clip, small enough to hold whole.
class InputAudio
{
public:
    // The file's audio as far as the file really holds it, whatever its header claims; fails
    // with a one-line message for a file that cannot be played.
    static InputAudio openFile (const juce::File& file);

    // The built-in clip, converted to the given rate if there is one.
    static InputAudio builtInClip (std::optional<double> rate);

    // Fills the first numSamples samples of both channels of dest from position start, which
    // with numSamples lies within length. Fails if the file cannot be read.
    void read (juce::AudioBuffer<float>& dest, juce::int64 start, int numSamples);

    juce::String name;              // for messages and the summary
    double sampleRate = 44100.0;
    juce::int64 length = 0;         // samples per channel

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> whole;
};

// What the chunks of a WAV file hold for a render.
struct WavLayout
{
    // Where the sample data starts: the last "data" chunk among those that follow "WAVE" (RIFF
    // or RF64, whose sizes come from its "ds64" chunk), as the framework's reader takes it.
    // Nothing if the stream is not a WAV file or has no data chunk.
    std::optional<juce::int64> dataStart;

    // Where the identifiers of all other chunks with contents lie, in ascending order: the
    // metadata a render never needs, hidden from the framework's reader (see openFile).
    std::vector<juce::int64> hiddenChunkIds;

    // More chunks than any real recording carries; a file of millions of tiny chunks would
    // keep the framework's reader busy for minutes.
    static constexpr size_t maxChunks = 10000;
    bool tooManyChunks = false;
};

WavLayout findSampleData (juce::InputStream& in);
