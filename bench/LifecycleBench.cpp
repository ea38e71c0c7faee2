// Costs outside the audio path: building a processor, getting it ready to play with every
// impulse loaded, saving and restoring its state, and loading a factory preset.

#include "AudioBench.h"
#include "BenchSupport.h"

#include <memory>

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
} // namespace

void registerLifecycleBenchmarks()
{
    benchmark::RegisterBenchmark ("lifecycle/construct", construction)->Unit (benchmark::kMillisecond)->Iterations (20);
    benchmark::RegisterBenchmark ("lifecycle/construct+prepare+impulses", constructAndPrepare)
        ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);
    benchmark::RegisterBenchmark ("lifecycle/state-save", stateSave)->Unit (benchmark::kMicrosecond)->MinTime (0.2);
    benchmark::RegisterBenchmark ("lifecycle/state-restore", stateRestore)->Unit (benchmark::kMicrosecond)->MinTime (0.2);
    benchmark::RegisterBenchmark ("lifecycle/preset-load", presetLoad)->Unit (benchmark::kMicrosecond)->MinTime (0.2);
}
} // namespace bench
