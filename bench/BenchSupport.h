#pragma once

#include "core/FretwerkAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench
{
constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0 };
constexpr int blockSizes[] = { 32, 128, 512, 2048 };

// The built-in guitar clip (mono), so every gadget sees playing dynamics, not a test tone.
const std::vector<float>& guitarSignal();

// Copies the next block of the clip into both channels, looping at its end.
struct SignalCursor
{
    void next (float* left, float* right, int numSamples);
    size_t position = 0;
};

// Polls until every convolution engine of the slot's gadgets has its impulse, or the timeout
// passes; returns whether they all made it.
bool waitForImpulses (const GadgetSlot& slot, double timeoutSeconds = 10.0);
bool impulsesReady (const GadgetSlot& slot);

// Records the audio duration of one iteration, so the report can turn the CPU time per
// iteration into percent of one core.
void setAudioPerIteration (benchmark::State& state, int numSamples, double sampleRate);

// The control values that make a gadget work hardest (all controls, including switches, at
// the end of their range that adds processing), by catalogue index.
std::array<float, 4> heavyControls (int gadgetIndex);

// The four gadgets with the highest cost at 48 kHz and 128 frames, measured at start-up.
const std::array<int, 4>& heaviestGadgets();

std::string rateName (double sampleRate);
} // namespace bench

namespace bench
{
bool processorReady (const FretwerkAudioProcessor& p);
void waitForProcessor (const FretwerkAudioProcessor& p, double timeoutSeconds = 10.0);
} // namespace bench
