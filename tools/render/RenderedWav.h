#pragma once

#include "FileChecks.h"

#include <juce_audio_formats/juce_audio_formats.h>

// The rendered 32-bit float stereo WAV, written a block at a time into a temporary file. Only a
// complete file replaces the target (or is copied to standard output): a run that fails or is
// interrupted leaves the target as it was and nothing half-written beside it, and memory does
// not grow with the length of the render.
class RenderedWav
{
public:
    // Fails with a one-line message if the file cannot be created.
    RenderedWav (const FileChecks::Destination& destination, double sampleRate);

    void write (const juce::AudioBuffer<float>& block, int numSamples);

    // Completes the file and puts it in place.
    void finish();

private:
    [[noreturn]] void cannotWrite() const;
    void copyToStandardOutput() const;

    FileChecks::Destination destination;
    juce::TemporaryFile temp;                            // deleted, if still there, once
    std::unique_ptr<juce::AudioFormatWriter> writer;     // the writer has closed it

    JUCE_DECLARE_NON_COPYABLE (RenderedWav)
};
