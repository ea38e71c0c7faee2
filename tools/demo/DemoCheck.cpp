// fretwerk-demo-check: measures a render of the built-in clip against the dry render, so that
// make demo stops when a pedal's render would not show the pedal, or when a render ends while
// its echoes still ring.
//
//   fretwerk-demo-check DRY.wav RENDER.wav [--differs-by DB] [--ends-below DBFS]
//
// Prints one line: how far the render is from the dry render, the level it ends at, and how
// long after the end of the dry render it falls below the end level for good (the tail it
// needs). Exits with 1, saying why, when a figure falls short of the limit given.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <optional>

namespace
{
struct Audio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

std::optional<Audio> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0
        || reader->lengthInSamples > std::numeric_limits<int>::max())
        return {};
    Audio audio { juce::AudioBuffer<float> ((int) reader->numChannels, (int) reader->lengthInSamples), reader->sampleRate };
    reader->read (&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true);
    return audio;
}

double decibels (double energyRatio)
{
    return energyRatio > 0.0 ? 10.0 * std::log10 (energyRatio) : -std::numeric_limits<double>::infinity();
}

// The energy of the render minus the dry render against the energy of the dry render, in dB:
// as it stands, and after scaling the dry render to the render's level (the best fit), so that
// a pedal that only makes the clip louder or softer does not pass for one that changes its
// sound. The dry render is shorter by the tail and counts as silence there.
struct Difference
{
    double plainDb, beyondLevelDb;
};

Difference differenceFrom (const Audio& render, const Audio& dry)
{
    double rr = 0.0, rd = 0.0, dd = 0.0;
    for (int c = 0; c < render.samples.getNumChannels(); ++c)
    {
        const int dc = juce::jmin (c, dry.samples.getNumChannels() - 1);
        for (int i = 0; i < render.samples.getNumSamples(); ++i)
        {
            const double d = i < dry.samples.getNumSamples() ? dry.samples.getSample (dc, i) : 0.0;
            const double r = render.samples.getSample (c, i);
            rr += r * r;
            rd += r * d;
            dd += d * d;
        }
    }
    // |r - g d|^2 = rr - 2 g rd + g^2 dd, smallest for g = rd / dd.
    const double g = rd / dd;
    return { decibels ((rr - 2.0 * rd + dd) / dd), decibels ((rr - g * rd) / (g * g * dd)) };
}

// Levels are the rms of both channels over windows of 100 ms, as a level meter shows them:
// a tape's steady hiss keeps its level, where single peaks of it would stand 10 dB higher.
constexpr double windowSeconds = 0.1;

double levelDb (const Audio& audio, int start, int length)
{
    double sum = 0.0;
    for (int c = 0; c < audio.samples.getNumChannels(); ++c)
        for (int i = start; i < start + length; ++i)
            sum += (double) audio.samples.getSample (c, i) * audio.samples.getSample (c, i);
    return decibels (sum / (length * audio.samples.getNumChannels()));
}

// The level of the last window.
double endLevelDb (const Audio& audio)
{
    const int n = audio.samples.getNumSamples();
    const int window = juce::jmin (n, juce::roundToInt (audio.sampleRate * windowSeconds));
    return levelDb (audio, n - window, window);
}

// The time, in seconds from the start, after which every window stays below the level.
double quietFromSeconds (const Audio& audio, double limitDb)
{
    const int n = audio.samples.getNumSamples();
    const int window = juce::jmin (n, juce::roundToInt (audio.sampleRate * windowSeconds));
    for (int end = n; end >= window; end -= window)
        if (levelDb (audio, end - window, window) >= limitDb)
            return end / audio.sampleRate;
    return 0.0;
}

int check (const juce::StringArray& args)
{
    juce::StringArray files;
    std::optional<double> differsBy, endsBelow;
    bool understood = true;
    for (int i = 0; i < args.size() && understood; ++i)
    {
        if (args[i] == "--differs-by" && i + 1 < args.size())
            differsBy = args[++i].getDoubleValue();
        else if (args[i] == "--ends-below" && i + 1 < args.size())
            endsBelow = args[++i].getDoubleValue();
        else if (! args[i].startsWith ("-"))
            files.add (args[i]);
        else
            understood = false;
    }
    if (! understood || files.size() != 2)
    {
        std::cerr << "usage: fretwerk-demo-check DRY.wav RENDER.wav [--differs-by DB] [--ends-below DBFS]\n";
        return 2;
    }

    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto dry = readWav (here.getChildFile (files[0]));
    const auto render = readWav (here.getChildFile (files[1]));
    if (! dry || ! render)
    {
        std::cerr << "fretwerk-demo-check: cannot read " << files[dry ? 1 : 0] << " as a WAV file\n";
        return 1;
    }
    if (dry->sampleRate != render->sampleRate)
    {
        std::cerr << "fretwerk-demo-check: " << files[0] << " and " << files[1] << " have different sample rates\n";
        return 1;
    }

    const auto name = files[1];
    const auto difference = differenceFrom (*render, *dry);
    const double endDb = endLevelDb (*render);
    std::cout << name << ": differs from dry by " << juce::String (difference.plainDb, 1) << " dB ("
              << juce::String (difference.beyondLevelDb, 1) << " dB beyond a change of level), ends "
              << (std::isfinite (endDb) ? "at " + juce::String (endDb, 1) + " dBFS" : juce::String ("in digital silence"));
    if (endsBelow && endDb < *endsBelow)
    {
        const double after = quietFromSeconds (*render, *endsBelow) - dry->samples.getNumSamples() / dry->sampleRate;
        std::cout << ", below " << juce::String (*endsBelow, 0) << " dBFS from " << juce::String (juce::jmax (0.0, after), 1)
                  << " s after the dry clip";
    }
    std::cout << "\n";

    int result = 0;
    if (differsBy && ! (difference.beyondLevelDb >= *differsBy))
    {
        std::cerr << "fretwerk-demo-check: " << name << " is too close to the dry sound ("
                  << juce::String (difference.beyondLevelDb, 1) << " dB beyond a change of level, needs "
                  << juce::String (*differsBy, 0) << " dB): choose settings that show the pedal\n";
        result = 1;
    }
    if (endsBelow && endDb >= *endsBelow)
    {
        std::cerr << "fretwerk-demo-check: " << name << " ends while it still sounds (" << juce::String (endDb, 1)
                  << " dBFS, needs below " << juce::String (*endsBelow, 0) << " dBFS): give it a longer tail\n";
        result = 1;
    }
    return result;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return check (args);
}
