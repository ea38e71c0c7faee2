#include "InputAudio.h"

#include "Failure.h"
#include "FileChecks.h"

#if FRETWERK_HAS_RESOURCES
 #include "FretwerkResources.h"
#endif

#include <iostream>

namespace
{
int chunkId (const char* name)
{
    return (int) juce::ByteOrder::littleEndianInt (name);
}

// The reader as every WAV file and the clip need it: one or two channels at a plausible rate.
std::unique_ptr<juce::AudioFormatReader> openReader (juce::InputStream* stream, const juce::String& name)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream, true));
    if (reader == nullptr)
        fail (name + " is not a readable WAV file; convert it to WAV first");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        fail (name + " has " + juce::String ((int) reader->numChannels) + " channels; only mono and stereo are supported, so mix it down first");
    if (reader->sampleRate < 1000.0 || reader->sampleRate > 768000.0)
        fail (name + " has an unsupported sample rate; resample it to 44.1 or 48 kHz first");
    return reader;
}

[[noreturn]] void noAudio (const juce::String& name)
{
    fail (name + " has no audio; give a file with audio in it");
}

// How many whole frames the file holds after the start of its sample data. The framework's
// reader believes the header and silently reads zeros past the end of the file, so a header
// that promises gigabytes would have the render run on for ever.
juce::int64 framesHeld (juce::int64 fileSize, std::optional<juce::int64> dataStart, const juce::AudioFormatReader& reader)
{
    const auto bytesPerFrame = (juce::int64) (reader.numChannels * reader.bitsPerSample / 8);
    if (! dataStart || bytesPerFrame <= 0 || *dataStart >= fileSize)
        return 0;
    return (fileSize - *dataStart) / bytesPerFrame;
}
} // namespace

std::optional<juce::int64> findSampleData (juce::InputStream& in)
{
    if (! in.setPosition (0))
        return {};
    const auto form = in.readInt();
    const auto riffSize = (juce::uint32) in.readInt();
    if ((form != chunkId ("RIFF") && form != chunkId ("RF64")) || in.readInt() != chunkId ("WAVE"))
        return {};

    // RF64 keeps its real sizes in a "ds64" chunk that must come first; its other size fields
    // say 0xffffffff.
    const bool isRF64 = form == chunkId ("RF64");
    juce::uint64 declaredEnd = (juce::uint64) riffSize + 8;
    juce::uint64 rf64DataSize = 0;
    juce::int64 position = 12;
    if (isRF64)
    {
        const auto id = in.readInt();
        const auto size = (juce::uint32) in.readInt();
        if (id != chunkId ("ds64") || size < 28)
            return {};
        declaredEnd = juce::jmin ((juce::uint64) in.readInt64(), (juce::uint64) std::numeric_limits<juce::int64>::max() - 8) + 8;
        rf64DataSize = (juce::uint64) in.readInt64();
        position = 20 + (juce::int64) size + (size & 1);
    }

    // Chunks follow one another, each padded to an even size, up to the end the header
    // declares; the walk also stops where the file really ends.
    const auto fileSize = in.getTotalLength();
    std::optional<juce::int64> dataStart;
    while ((juce::uint64) position < declaredEnd && position + 8 <= fileSize && in.setPosition (position))
    {
        const auto id = in.readInt();
        auto size = (juce::uint64) (juce::uint32) in.readInt();
        const auto body = position + 8;
        if (id == chunkId ("data"))
        {
            dataStart = body;
            if (isRF64 && rf64DataSize > 0)
                size = rf64DataSize;
        }
        if (size >= (juce::uint64) fileSize)
            break;
        position = body + (juce::int64) (size + (size & 1));
    }
    return dataStart;
}

InputAudio InputAudio::openFile (const juce::File& file)
{
    FileChecks::requireReadableFile (file);
    auto stream = file.createInputStream();
    if (stream == nullptr)
        fail ("cannot read " + file.getFullPathName() + "; check that you may read it");

    // The walk reads a few bytes at many places, which a buffer keeps to a few system calls.
    const auto fileSize = stream->getTotalLength();
    std::optional<juce::int64> dataStart;
    {
        juce::BufferedInputStream buffered (stream.get(), 1 << 16, false);
        dataStart = findSampleData (buffered);
    }
    stream->setPosition (0);

    InputAudio input;
    input.name = file.getFileName();
    input.reader = openReader (stream.release(), input.name);
    input.sampleRate = input.reader->sampleRate;

    const auto promised = input.reader->lengthInSamples;
    const auto held = framesHeld (fileSize, dataStart, *input.reader);
    if (promised <= 0 || held <= 0)
        noAudio (input.name);
    if (held < promised)
        std::cerr << "fretwerk-render: warning: " << input.name << "'s header promises " << promised
                  << " samples but the file holds only " << held << "; rendering those\n";
    input.length = juce::jmin (promised, held);
    return input;
}

InputAudio InputAudio::builtInClip (std::optional<double> rate)
{
#if FRETWERK_HAS_RESOURCES
    InputAudio clip;
    clip.name = "built-in clip";
    auto reader = openReader (new juce::MemoryInputStream (FretwerkResources::guitardi_wav,
                                                           (size_t) FretwerkResources::guitardi_wavSize, false),
                              "the built-in clip");
    clip.sampleRate = reader->sampleRate;
    clip.length = reader->lengthInSamples;
    clip.whole.setSize (2, (int) clip.length);
    reader->read (&clip.whole, 0, (int) clip.length, 0, true, true);

    if (! rate || *rate == clip.sampleRate)
        return clip;

    // The clip is converted to the requested rate, as a host would play it there.
    const double ratio = clip.sampleRate / *rate;
    const int length = (int) std::ceil ((double) clip.length / ratio);
    juce::AudioBuffer<float> resampled (2, length);
    for (int c = 0; c < 2; ++c)
    {
        juce::WindowedSincInterpolator interpolator;
        interpolator.process (ratio, clip.whole.getReadPointer (c), resampled.getWritePointer (c), length,
                              (int) clip.length, 0);
    }
    clip.whole = std::move (resampled);
    clip.sampleRate = *rate;
    clip.length = length;
    return clip;
#else
    juce::ignoreUnused (rate);
    fail ("this build has no built-in clip; give an input file");
#endif
}

void InputAudio::read (juce::AudioBuffer<float>& dest, juce::int64 start, int numSamples)
{
    if (reader == nullptr)
    {
        for (int c = 0; c < 2; ++c)
            dest.copyFrom (c, 0, whole, c, (int) start, numSamples);
        return;
    }

    // The reader copies a mono file's channel into both, like a mono track on a stereo insert.
    if (! reader->read (&dest, 0, numSamples, start, true, true))
        fail ("cannot decode " + name + "; the file may be damaged or cut short");
}
