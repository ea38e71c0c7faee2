#include "InputAudio.h"

#include "Failure.h"
#include "FileChecks.h"

#if FRETWERK_HAS_RESOURCES
 #include "FretwerkResources.h"
#endif

#include <algorithm>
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

WavLayout findSampleData (juce::InputStream& in)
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
    WavLayout layout;
    size_t chunks = 0;
    while ((juce::uint64) position < declaredEnd && position + 8 <= fileSize && in.setPosition (position))
    {
        if (++chunks > WavLayout::maxChunks)
        {
            layout.tooManyChunks = true;
            break;
        }

        const auto id = in.readInt();
        auto size = (juce::uint64) (juce::uint32) in.readInt();
        const auto body = position + 8;
        if (id == chunkId ("data"))
        {
            layout.dataStart = body;
            if (isRF64 && rf64DataSize > 0)
                size = rf64DataSize;
        }
        else if (id != chunkId ("fmt ") && size > 0)
        {
            // An empty chunk stays as it is: the framework's walk ends at an empty chunk it does
            // not know, so hiding one could hide the sample data after it.
            layout.hiddenChunkIds.push_back (position);
        }
        if (size >= (juce::uint64) fileSize)
            break;
        position = body + (juce::int64) (size + (size & 1));
    }
    return layout;
}

namespace
{
// The file as the framework's reader sees it: every chunk but the format and the sample data
// reads as "JUNK", which the reader skips. It would otherwise parse the metadata, the iXML
// and aXML chunks among it as XML documents, and a crafted one takes the program down;
// the render needs none of it.
class MetadataHidingStream final : public juce::InputStream
{
public:
    MetadataHidingStream (std::unique_ptr<juce::InputStream> sourceToUse, std::vector<juce::int64> idPositions)
        : source (std::move (sourceToUse)), hidden (std::move (idPositions)) {}

    juce::int64 getTotalLength() override        { return source->getTotalLength(); }
    bool isExhausted() override                  { return source->isExhausted(); }
    juce::int64 getPosition() override           { return source->getPosition(); }
    bool setPosition (juce::int64 pos) override  { return source->setPosition (pos); }

    int read (void* dest, int numBytes) override
    {
        const auto start = source->getPosition();
        const int got = source->read (dest, numBytes);
        if (got <= 0 || hidden.empty())
            return got;

        // Identifiers that begin up to three bytes before this piece may still reach into it.
        auto* bytes = static_cast<char*> (dest);
        const auto end = start + got;
        for (auto it = std::lower_bound (hidden.begin(), hidden.end(), start - 3); it != hidden.end() && *it < end; ++it)
            for (juce::int64 i = juce::jmax (*it, start); i < juce::jmin (*it + 4, end); ++i)
                bytes[i - start] = "JUNK"[i - *it];
        return got;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    std::vector<juce::int64> hidden;
};
} // namespace

InputAudio InputAudio::openFile (const juce::File& file)
{
    FileChecks::requireReadableFile (file);
    auto stream = file.createInputStream();
    if (stream == nullptr)
        fail ("cannot read " + file.getFullPathName() + "; check that you may read it");

    // The walk reads a few bytes at many places, which a buffer keeps to a few system calls.
    const auto fileSize = stream->getTotalLength();
    WavLayout layout;
    {
        juce::BufferedInputStream buffered (stream.get(), 1 << 16, false);
        layout = findSampleData (buffered);
    }
    stream->setPosition (0);

    InputAudio input;
    input.name = file.getFileName();
    if (layout.tooManyChunks)
        fail (input.name + " is made of more than " + juce::String ((int) WavLayout::maxChunks)
              + " chunks, far more than any recording; export it again as a plain WAV file");
    const auto dataStart = layout.dataStart;
    input.reader = openReader (new MetadataHidingStream (std::move (stream), std::move (layout.hiddenChunkIds)), input.name);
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
