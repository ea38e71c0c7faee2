// Audio-thread costs: every gadget, the tube stage, the meters, MIDI learn traffic and the
// whole processor with its worst chain, at three sample rates and four block sizes, and many
// processors side by side as a host runs them. Each benchmark runs a fixed stretch of audio,
// so the expensive set-up happens once per case.

#include "AudioBench.h"
#include "BenchSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace bench
{
namespace
{
constexpr double secondsPerCase = 2.0;      // audio rendered inside each timed loop
constexpr double warmUpSeconds = 0.25;      // envelopes and LFOs settle before timing
constexpr float tempo = 120.0f;

// A stretch of stereo input processed in place, block by block; when it runs out the input
// is restored outside the timed region.
struct Stretch
{
    Stretch (double sampleRate, int block)
        : blockSize (block)
    {
        const int numBlocks = juce::jmax (1, (int) (sampleRate * 0.5) / block);
        source.setSize (2, numBlocks * block);
        SignalCursor cursor;
        cursor.next (source.getWritePointer (0), source.getWritePointer (1), source.getNumSamples());
        work.makeCopyOf (source);
    }

    // Left and right of the next block, refilled outside the timing when needed.
    template <typename StateType>
    std::pair<float*, float*> next (StateType* state)
    {
        if (offset + blockSize > work.getNumSamples())
        {
            if (state != nullptr)
                state->PauseTiming();
            work.makeCopyOf (source, true);
            offset = 0;
            if (state != nullptr)
                state->ResumeTiming();
        }
        auto result = std::make_pair (work.getWritePointer (0) + offset, work.getWritePointer (1) + offset);
        offset += blockSize;
        return result;
    }

    int blockSize;
    int offset = 0;
    juce::AudioBuffer<float> source, work;
};

constexpr int repetitions = 9;

int64_t iterationsFor (double sampleRate, int block, double seconds = secondsPerCase)
{
    return juce::jmax<int64_t> (1, (int64_t) (seconds * sampleRate / block));
}

void warmUp (double sampleRate, int block, const std::function<void (float*, float*)>& run)
{
    Stretch stretch (sampleRate, block);
    for (int64_t i = 0, n = iterationsFor (sampleRate, block, warmUpSeconds); i < n; ++i)
    {
        auto [l, r] = stretch.next<benchmark::State> (nullptr);
        run (l, r);
    }
}

// Runs the timed loop over one block callable.
void timeBlocks (benchmark::State& state, double sampleRate, int block,
                 const std::function<void (float*, float*)>& run)
{
    warmUp (sampleRate, block, run);
    Stretch stretch (sampleRate, block);
    for (auto _ : state)
    {
        auto [l, r] = stretch.next (&state);
        run (l, r);
        benchmark::DoNotOptimize (l);
    }
    setAudioPerIteration (state, block, sampleRate);
}

std::unique_ptr<GadgetSlot> makeSlot (int gadget, bool heavy, double sampleRate, int block)
{
    auto slot = std::make_unique<GadgetSlot>();
    slot->prepare (sampleRate, block);
    slot->select (gadget);
    auto& g = slot->getGadget (gadget);
    if (heavy)
    {
        const auto c = heavyControls (gadget);
        g.setParameters (c[0], c[1], c[2], c[3], 0);
    }
    waitForImpulses (*slot);
    return slot;
}

void gadgetCase (benchmark::State& state, int gadget, bool heavy, double sampleRate, int block)
{
    juce::ScopedNoDenormals noDenormals;
    auto slot = makeSlot (gadget, heavy, sampleRate, block);
    timeBlocks (state, sampleRate, block, [&] (float* l, float* r) { slot->process (l, r, block, tempo, false); });
}

void tubeCase (benchmark::State& state, double sampleRate, int block)
{
    juce::ScopedNoDenormals noDenormals;
    std::array<TubeStage, 2> stages;
    for (auto& s : stages)
    {
        s.prepare (sampleRate);
        s.reset();
    }
    // Both channels, as the slot runs them.
    timeBlocks (state, sampleRate, block, [&] (float* l, float* r) { TubeStage::processPair (stages[0], stages[1], l, r, block); });
}

void meterCase (benchmark::State& state, double sampleRate, int block)
{
    juce::ScopedNoDenormals noDenormals;
    std::array<SimpleVuMeter, 2> meters;
    for (auto& m : meters)
    {
        m.prepare (sampleRate);
        m.reset();
    }
    // The processor measures the left channel before and after the slots.
    timeBlocks (state, sampleRate, block, [&] (float* l, float*)
    {
        meters[0].process (l, block);
        meters[1].process (l, block);
    });
}

void setAlgo (FretwerkAudioProcessor& p, int slot, int gadget)
{
    p.setParameter (ParameterBank::indexOf (slot, ParameterBank::algo), (float) gadget / 13.0f);
}

void processorLoop (benchmark::State& state, FretwerkAudioProcessor& p, double sampleRate, int block,
                    const std::function<void (juce::MidiBuffer&)>& fillMidi)
{
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    timeBlocks (state, sampleRate, block, [&] (float* l, float* r)
    {
        float* channels[] = { l, r };
        juce::AudioBuffer<float> buffer (channels, 2, block);
        midi.clear();
        fillMidi (midi);
        p.processBlock (buffer, midi);
    });
}

void chainCase (benchmark::State& state, double sampleRate, int block)
{
    auto p = std::make_unique<FretwerkAudioProcessor>();
    const auto& heaviest = heaviestGadgets();
    for (int s = 0; s < 4; ++s)
    {
        setAlgo (*p, s, heaviest[(size_t) s]);
        for (int k = ParameterBank::prm1; k <= ParameterBank::prm4; ++k)
            p->setParameter (ParameterBank::indexOf (s, k), heavyControls (heaviest[(size_t) s])[(size_t) (k - ParameterBank::prm1)]);
        p->setParameter (ParameterBank::indexOf (s, ParameterBank::hot), 1.0f);
        p->setParameter (ParameterBank::indexOf (s, ParameterBank::enabled), 1.0f);
    }
    p->prepareToPlay (sampleRate, block);
    waitForProcessor (*p);
    processorLoop (state, *p, sampleRate, block, [] (juce::MidiBuffer&) {});
}

// All four slots playing one gadget at its defaults (the default gadget unless told), each
// control learned to a controller of its own.
std::unique_ptr<FretwerkAudioProcessor> everySlotPlaying (double sampleRate, int block, int gadget = 0)
{
    auto p = std::make_unique<FretwerkAudioProcessor>();
    for (int s = 0; s < 4; ++s)
    {
        p->setParameter (ParameterBank::indexOf (s, ParameterBank::enabled), 1.0f);
        if (gadget != 0)
            setAlgo (*p, s, gadget);
        for (int k = 0; k < 4; ++k)
            p->parameters.setControllerAssignment (ParameterBank::indexOf (s, ParameterBank::prm1 + k), 20 + s * 4 + k);
    }
    p->prepareToPlay (sampleRate, block);
    return p;
}

// Sixteen learned controllers move every block (the four controls of each slot), and a learn
// request is served each block too, with all four slots playing their default gadget.
void midiCase (benchmark::State& state, double sampleRate, int block, bool traffic)
{
    auto p = everySlotPlaying (sampleRate, block);

    int counter = 0;
    processorLoop (state, *p, sampleRate, block, [&] (juce::MidiBuffer& midi)
    {
        if (! traffic)
            return;
        ++counter;
        for (int c = 0; c < 16; ++c)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + c, (counter + c) & 127), c);
        // Learning is armed for an unused controller and served by this block.
        p->midiLearnIndex = ParameterBank::indexOf (counter & 3, ParameterBank::input);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 90, counter & 127), 16);
    });
}

// Several processors with one chain in one process, run as a host runs its tracks:
// block k of every instance in turn before block k + 1 of any. Each instance has buffers of its
// own that the clip is copied into before its block, as a host copies a track's audio in, so
// the input takes no more memory with more instances and one instance run by this same loop is
// the fair comparison. The audio of every instance counts, so the figure is per instance: if
// the instances pushed each other out of the caches it would rise with their number.
void instancesCase (benchmark::State& state, int count, int gadget, double sampleRate, int block)
{
    std::vector<std::unique_ptr<FretwerkAudioProcessor>> processors;
    for (int i = 0; i < count; ++i)
    {
        processors.push_back (everySlotPlaying (sampleRate, block, gadget));
        waitForProcessor (*processors.back());
    }

    struct Track
    {
        juce::AudioBuffer<float> buffer;
        SignalCursor cursor;
    };
    std::vector<Track> tracks ((size_t) count);
    for (auto& t : tracks)
        t.buffer.setSize (2, block);

    juce::MidiBuffer midi;
    auto round = [&]
    {
        for (size_t i = 0; i < tracks.size(); ++i)
        {
            auto& t = tracks[i];
            t.cursor.next (t.buffer.getWritePointer (0), t.buffer.getWritePointer (1), block);
            processors[i]->processBlock (t.buffer, midi);
        }
    };

    for (int64_t i = 0, n = iterationsFor (sampleRate, block, warmUpSeconds); i < n; ++i)
        round();
    for (auto _ : state)
    {
        round();
        benchmark::ClobberMemory();
    }
    setAudioPerIteration (state, count * block, sampleRate);
}

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1e-9 * (double) ts.tv_nsec;
}
} // namespace

std::string instancesCaseName (int gadget, int count)
{
    return "instances/" + (gadget == 0 ? std::string ("default") : "algo" + std::to_string (gadget))
           + "/" + std::to_string (count) + "/48000/128";
}

const std::array<int, 4>& heaviestGadgets()
{
    // Measured, not assumed, so the worst chain follows the code as it changes.
    static const std::array<int, 4> result = []
    {
        juce::ScopedNoDenormals noDenormals;
        constexpr double rate = 48000.0;
        constexpr int block = 128;
        std::array<std::pair<double, int>, GadgetSlot::numGadgets> costs;
        for (int g = 0; g < GadgetSlot::numGadgets; ++g)
        {
            auto slot = makeSlot (g, true, rate, block);
            double cheapest = 1.0e30;
            for (int round = 0; round < repetitions; ++round)
            {
                Stretch stretch (rate, block);
                const double start = threadCpuSeconds();
                for (int64_t i = 0, n = iterationsFor (rate, block, 1.0); i < n; ++i)
                {
                    auto [l, r] = stretch.next<benchmark::State> (nullptr);
                    slot->process (l, r, block, tempo, false);
                }
                cheapest = std::min (cheapest, threadCpuSeconds() - start);
            }
            costs[(size_t) g] = { cheapest, g };
        }
        std::sort (costs.begin(), costs.end(), [] (auto a, auto b) { return a.first > b.first; });
        return std::array<int, 4> { costs[0].second, costs[1].second, costs[2].second, costs[3].second };
    }();
    return result;
}

void registerAudioBenchmarks()
{
    auto add = [] (const std::string& name, double rate, int block, auto fn)
    {
        // The cheapest of several repetitions: the one least disturbed by other work on a
        // shared machine, where single runs of a few milliseconds scatter by tens of percent.
        // Each repetition builds its own objects.
        benchmark::RegisterBenchmark (name.c_str(), fn)
            ->Iterations (iterationsFor (rate, block))
            ->Repetitions (repetitions)
            ->ComputeStatistics ("min", [] (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); })
            ->ReportAggregatesOnly (true)
            ->Unit (benchmark::kMicrosecond);
    };

    const GadgetSlot names;   // only for the display names, in catalogue order
    for (double rate : sampleRates)
    {
        for (int block : blockSizes)
        {
            const auto suffix = "/" + rateName (rate) + "/" + std::to_string (block);
            for (int g = 0; g < GadgetSlot::numGadgets; ++g)
                for (bool heavy : { false, true })
                    add ("gadget/" + names.getGadget (g).name.toStdString() + (heavy ? "/heavy" : "/default") + suffix,
                         rate, block, [=] (benchmark::State& s) { gadgetCase (s, g, heavy, rate, block); });

            add ("tube" + suffix, rate, block, [=] (benchmark::State& s) { tubeCase (s, rate, block); });
            add ("meters" + suffix, rate, block, [=] (benchmark::State& s) { meterCase (s, rate, block); });
            add ("midi/none" + suffix, rate, block, [=] (benchmark::State& s) { midiCase (s, rate, block, false); });
            add ("midi/learn-traffic" + suffix, rate, block, [=] (benchmark::State& s) { midiCase (s, rate, block, true); });
            add ("chain/worst-hot" + suffix, rate, block, [=] (benchmark::State& s) { chainCase (s, rate, block); });
        }
    }

    // Only where the targets are judged: sixteen instances take a while to build.
    for (int gadget : { 0, memoryHeavyGadget })
        for (int count : { 1, manyInstances })
            add (instancesCaseName (gadget, count), 48000.0, 128,
                 [=] (benchmark::State& s) { instancesCase (s, count, gadget, 48000.0, 128); });
}
} // namespace bench
