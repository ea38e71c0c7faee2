/*
 * Shared benchmark helpers: the guitar clip is decoded once into a static, SignalCursor loops over
 * it, and waitForImpulses and waitForProcessor poll impulsesReady until the gadgets' impulses
 * load. setAudioPerIteration records the counters the report turns into core load.
 */
#include "BenchSupport.h"

#include "FretwerkResources.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace bench
{
const std::vector<float>& guitarSignal()
{
    static const std::vector<float> signal = []
    {
        std::vector<float> samples;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
            new juce::MemoryInputStream (FretwerkResources::guitardi_wav,
                                         (size_t) FretwerkResources::guitardi_wavSize, false), true));
        if (reader != nullptr && reader->lengthInSamples > 0)
        {
            juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
            // Only channel 0 is kept, so the clip is mono.
            samples.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        }
        // A missing or unreadable clip becomes 48000 zero samples, so SignalCursor never indexes
        // an empty vector.
        if (samples.empty())
            samples.assign (48000, 0.0f);
        return samples;
    }();
    return signal;
}

void SignalCursor::next (float* left, float* right, int numSamples)
{
    const auto& signal = guitarSignal();
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = right[i] = signal[position];
        // position persists between calls. With a 48000-sample clip at position 47990, a
        // 128-sample call reads 10 samples, wraps, then reads 118 from the start.
        if (++position == signal.size())
            position = 0;
    }
}

bool impulsesReady (const GadgetSlot& slot)
{
    for (int i = 0; i < slot.getNumGadgets(); ++i)
        if (! slot.getGadget (i).impulsesReady())
            return false;
    return true;
}

bool waitForImpulses (const GadgetSlot& slot, double timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (timeoutSeconds);
    while (! impulsesReady (slot))
    {
        // The deadline is checked before each 200 µs sleep, so a timeout returns false without one
        // more poll.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    return true;
}

void setAudioPerIteration (benchmark::State& state, int numSamples, double sampleRate)
{
    // One 128-sample block at 48000 Hz records 0.00267 s.
    state.counters["audio_s"] = benchmark::Counter ((double) numSamples / sampleRate);
    state.SetItemsProcessed ((int64_t) state.iterations() * numSamples);
}

// The gadget index is ignored: every gadget gets the same four values.
std::array<float, 4> heavyControls (int)
{
    // Every control at the top of its range: longest delays and feedback, deepest
    // modulation, wet mixes fully up, the fast rotor, the tempo-synced delay.
    return { 1.0f, 1.0f, 1.0f, 1.0f };
}

std::string rateName (double sampleRate)
{
    return std::to_string ((int) sampleRate);
}
} // namespace bench

namespace bench
{
bool processorReady (const FretwerkAudioProcessor& p)
{
    for (const auto& slot : p.slots)
        if (! impulsesReady (slot))
            return false;
    return true;
}

void waitForProcessor (const FretwerkAudioProcessor& p, double timeoutSeconds)
{
    // Each wait's result is discarded, and each slot gets its own full timeout.
    for (const auto& slot : p.slots)
        waitForImpulses (slot, timeoutSeconds);
}
} // namespace bench
