// Costs outside the audio path: building a processor, getting it ready to play with every
// impulse loaded, saving and restoring its state, loading a factory preset, and a preset
// switched by MIDI Program Change.

#include "AudioBench.h"
#include "BenchSupport.h"

#include <cmath>
#include <memory>
#include <thread>

namespace bench
{
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;

void construction (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto p = std::make_unique<FretwerkAudioProcessor>();
        benchmark::DoNotOptimize (p.get());
        state.PauseTiming();
        p.reset();    // the destructor joins the convolution workers; not part of the cost
        state.ResumeTiming();
    }
}

// Wall-clock time: the impulses are prepared on the engines' worker threads.
void constructAndPrepare (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto p = std::make_unique<FretwerkAudioProcessor>();
        p->prepareToPlay (rate, block);
        waitForProcessor (*p);
        state.PauseTiming();
        if (! processorReady (*p))
            state.SkipWithError ("impulses not ready within the time-out");
        p.reset();
        state.ResumeTiming();
    }
}

// Every slot playing, so the chunk carries four different gadgets and some MIDI map.
std::unique_ptr<FretwerkAudioProcessor> busyProcessor()
{
    auto p = std::make_unique<FretwerkAudioProcessor>();
    for (int s = 0; s < 4; ++s)
    {
        p->setParameter (ParameterBank::indexOf (s, ParameterBank::enabled), 1.0f);
        p->setParameter (ParameterBank::indexOf (s, ParameterBank::algo), (float) (3 * s + 1) / 13.0f);
        p->parameters.setControllerAssignment (ParameterBank::indexOf (s, ParameterBank::prm1), 20 + s);
    }
    p->prepareToPlay (rate, block);
    waitForProcessor (*p);
    return p;
}

void stateSave (benchmark::State& state)
{
    auto p = busyProcessor();
    for (auto _ : state)
    {
        juce::MemoryBlock chunk;
        p->getStateInformation (chunk);
        benchmark::DoNotOptimize (chunk.getData());
    }
}

void stateRestore (benchmark::State& state)
{
    auto p = busyProcessor();
    juce::MemoryBlock chunk;
    p->getStateInformation (chunk);
    auto target = std::make_unique<FretwerkAudioProcessor>();
    target->prepareToPlay (rate, block);
    for (auto _ : state)
        target->setStateInformation (chunk.getData(), (int) chunk.getSize());
}

void presetLoad (benchmark::State& state)
{
    auto p = std::make_unique<FretwerkAudioProcessor>();
    p->prepareToPlay (rate, block);
    PresetManager presets (&p->parameters, juce::File (FRETWERK_FACTORY_PRESETS));
    const int numFolders = presets.getFolderNames().size();
    if (numFolders == 0)
    {
        state.SkipWithError ("no factory presets found");
        return;
    }

    int folder = 0, file = 0;
    for (auto _ : state)
    {
        // As the editor does it: load the file into the bank, then push it into the slots.
        presets.loadPreset (folder, file);
        p->applyAllParameters();
        if (++file >= presets.getPresetNames (folder).size())
        {
            file = 0;
            folder = (folder + 1) % numFolders;
        }
    }
}
// What a Program Change costs on the message thread once the old sound has faded out: the
// preset read and applied, and any new impulse prepared, until the new sound may fade in.
// Turns between two convolver presets with different impulses and a crunch without one.
void programSwitch (benchmark::State& state)
{
    auto p = std::make_unique<FretwerkAudioProcessor>();
    p->presetManager = std::make_unique<PresetManager> (&p->parameters, juce::File (FRETWERK_FACTORY_PRESETS));
    p->setProgramChangeEnabled (true);
    p->prepareToPlay (rate, block);
    waitForProcessor (*p, 10.0);

    const int programs[] = { 1, 2, 20 };   // Ocean Stream, Shimmer Glass, Warm Crunch
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        midi.addEvent (juce::MidiMessage::programChange (1, programs[next++ % 3]), 0);
        const int fadeBlocks = (int) std::ceil (PresetSwitch::fadeSeconds * rate / block) + 1;
        for (int b = 0; b < fadeBlocks; ++b)
        {
            buffer.clear();
            p->processBlock (buffer, midi);
            midi.clear();
        }
        state.ResumeTiming();

        if (! p->loadRequestedProgram())
            state.SkipWithError ("the old sound did not fade out");
        while (! p->impulsesReady())
            std::this_thread::yield();
    }
}
} // namespace

void registerLifecycleBenchmarks()
{
    benchmark::RegisterBenchmark ("lifecycle/construct", construction)->Unit (benchmark::kMillisecond)->Iterations (20);
    benchmark::RegisterBenchmark ("lifecycle/construct+prepare+impulses", constructAndPrepare)
        ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);
    benchmark::RegisterBenchmark ("lifecycle/state-save", stateSave)->Unit (benchmark::kMicrosecond)->MinTime (0.2);
    benchmark::RegisterBenchmark ("lifecycle/state-restore", stateRestore)->Unit (benchmark::kMicrosecond)->MinTime (0.2);
    benchmark::RegisterBenchmark ("lifecycle/preset-load", presetLoad)->Unit (benchmark::kMicrosecond)->MinTime (0.2);
    benchmark::RegisterBenchmark ("lifecycle/program-switch+impulses", programSwitch)
        ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (30);
}
} // namespace bench
