// fretwerk-render: runs the plug-in's processor offline, from a WAV file (or a built-in
// guitar-like phrase) into a WAV file, and prints the levels it saw.

#include "core/FretwerkAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
// A plucked-string phrase (Karplus-Strong) so the demo works without any input file.
juce::AudioBuffer<float> makeGuitarPhrase (double sampleRate)
{
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 246.94, 196.0 };
    const double noteSeconds = 0.5;
    const int noteLength = (int) (noteSeconds * sampleRate);
    const int total = noteLength * 8 + (int) (1.5 * sampleRate);

    juce::AudioBuffer<float> out (2, total);
    out.clear();
    juce::Random random (1234);

    for (int n = 0; n < 8; ++n)
    {
        const int period = juce::jmax (2, (int) std::round (sampleRate / notes[n]));
        std::vector<float> line ((size_t) period);
        for (auto& x : line)
            x = random.nextFloat() * 2.0f - 1.0f;

        const int start = n * noteLength;
        const float amplitude = (n % 4 == 0) ? 0.8f : 0.35f;   // some hard, some soft picks
        for (int i = 0; start + i < total && i < noteLength * 3; ++i)
        {
            const auto k = (size_t) (i % period);
            const auto next = (size_t) ((i + 1) % period);
            const float y = line[k];
            line[k] = 0.996f * 0.5f * (line[k] + line[next]);
            out.addSample (0, start + i, amplitude * y);
        }
    }
    out.copyFrom (1, 0, out, 0, 0, total);
    return out;
}

float peakDb (const juce::AudioBuffer<float>& b)
{
    const float peak = b.getMagnitude (0, b.getNumSamples());
    return juce::Decibels::gainToDecibels (peak, -200.0f);
}

float rmsDb (const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        sum += std::pow ((double) b.getRMSLevel (c, 0, b.getNumSamples()), 2.0);
    return juce::Decibels::gainToDecibels ((float) std::sqrt (sum / juce::jmax (1, b.getNumChannels())), -200.0f);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::String inputPath, outputPath = "out/demo.wav";
    double sampleRate = 44100.0;
    int blockSize = 256;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "-o" && i + 1 < argc)
            outputPath = argv[++i];
        else if (! arg.startsWith ("-"))
            inputPath = arg;
        else
        {
            std::cerr << "fretwerk-render: unknown option " << arg << "\n";
            return 2;
        }
    }

    juce::AudioBuffer<float> audio;
    if (inputPath.isNotEmpty())
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::FileInputStream (juce::File::getCurrentWorkingDirectory().getChildFile (inputPath)), true));
        if (reader == nullptr)
        {
            std::cerr << "fretwerk-render: cannot read " << inputPath << "\n";
            return 1;
        }
        sampleRate = reader->sampleRate;
        audio.setSize (2, (int) reader->lengthInSamples);
        reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    }
    else
    {
        audio = makeGuitarPhrase (sampleRate);
    }

    FretwerkAudioProcessor processor;
    // Showcase: the picking-sensitive delay in slot 1, HOT on.
    processor.setParameter (2, 6.0f / 13.0f);
    processor.setParameter (4, 0.45f);
    processor.setParameter (5, 0.15f);
    processor.setParameter (8, 1.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto inputPeak = peakDb (audio), inputRms = rmsDb (audio);

    juce::MidiBuffer midi;
    for (int pos = 0; pos < audio.getNumSamples(); pos += blockSize)
    {
        const int n = juce::jmin (blockSize, audio.getNumSamples() - pos);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, pos, n);
        processor.processBlock (block, midi);
    }

    auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (outputPath);
    outFile.getParentDirectory().createDirectory();
    outFile.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (outFile), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        std::cerr << "fretwerk-render: cannot write " << outputPath << "\n";
        return 1;
    }

    std::cout << "input:  peak " << juce::String (inputPeak, 1) << " dBFS, rms " << juce::String (inputRms, 1) << " dBFS\n"
              << "output: peak " << juce::String (peakDb (audio), 1) << " dBFS, rms " << juce::String (rmsDb (audio), 1)
              << " dBFS -> " << outputPath << "\n";
    return 0;
}
