#include "core/FretwerkAudioProcessor.h"
#include "gadgets/GadgetN08.h"
#include "gadgets/GadgetN11.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// The memory of a gadget that owns convolution engines: the engines' lock and their worker's
// wake-up event live inside it, and nothing else in such a gadget is a mutex.
struct Region { const void* begin = nullptr; std::size_t size = 0; };

Region convolvingRegion (const Gadgets& g)
{
    if (auto* n11 = dynamic_cast<const GadgetN11*> (&g))
        return { n11, sizeof (GadgetN11) };
    if (auto* n08 = dynamic_cast<const GadgetN08*> (&g))
        return { n08, sizeof (GadgetN08) };
    return {};
}

std::size_t locksWithin (const LockCounter& locks, const std::vector<Region>& regions)
{
    std::size_t n = 0;
    for (const auto& r : regions)
        n += locks.countWithin (r.begin, r.size);
    return n;
}

class GadgetRealtime : public ::testing::TestWithParam<int> {};
} // namespace

// One gadget on its own, driven as the audio thread drives it: control and impulse changes
// between blocks (applied on the audio thread too, as MIDI does), resets as on an ALGO switch.
TEST_P (GadgetRealtime, ProcessesWithoutAllocatingOrForeignLocks)
{
    GadgetSlot slot;
    auto& g = slot.getGadget (GetParam());
    g.setParameters (0.3, 0.6, 0.9, 0.2, 0);
    g.prepare (48000.0, 256);
    g.reset();
    ASSERT_TRUE (testwait::waitFor ([&] { return g.impulsesReady(); }));

    juce::AudioBuffer<float> buffer (2, 256);
    juce::Random random (GetParam());
    const auto region = convolvingRegion (g);

    AllocationCounter allocations;
    LockCounter locks;
    for (int block = 0; block < 64; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

        if (block % 8 == 3)
            g.setParameters (random.nextFloat(), random.nextFloat(), random.nextFloat(), random.nextFloat(), (block / 8) % 8);
        if (block % 16 == 15)
            g.reset();
        g.process (buffer.getWritePointer (0), buffer.getWritePointer (1), 256 - block, 120.0f);
    }

    EXPECT_EQ (allocations.count(), 0u);
    if (LockCounter::isAvailable())
    {
        EXPECT_EQ (locks.count(), locks.countWithin (region.begin, region.size))
            << "a lock outside the gadget's convolution engines";
    }
}

INSTANTIATE_TEST_SUITE_P (EveryGadget, GadgetRealtime, ::testing::Range (0, GadgetSlot::numGadgets));

namespace
{
struct ListenerStub final : juce::AudioProcessorListener
{
    int changes = 0, gestures = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }
};

// The whole processor with all four slots busy, two of them convolving, HOT on everywhere.
struct ProcessorRealtime : ::testing::Test
{
    FretwerkAudioProcessor p;
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
    juce::Random random { 7 };
    std::vector<Region> engines;

    ProcessorRealtime()
    {
        const int gadgets[] = { 4, 8, 9, 0 };
        for (int s = 0; s < 4; ++s)
        {
            p.setParameter (ParameterBank::indexOf (s, ParameterBank::algo), (float) gadgets[s] / 13.0f);
            p.setParameter (ParameterBank::indexOf (s, ParameterBank::enabled), 1.0f);
            p.setParameter (ParameterBank::indexOf (s, ParameterBank::hot), 1.0f);
            for (int g = 0; g < GadgetSlot::numGadgets; ++g)
                if (auto r = convolvingRegion (p.slots[(size_t) s].getGadget (g)); r.begin != nullptr)
                    engines.push_back (r);
        }
        p.prepareToPlay (48000.0, 512);
        waitForImpulses();

        // Controllers 20.. drive the gadget choice, a control and the impulse of slot 1.
        p.parameters.setControllerAssignment (ParameterBank::indexOf (0, ParameterBank::algo), 20);
        p.parameters.setControllerAssignment (ParameterBank::indexOf (0, ParameterBank::prm2), 21);
        p.parameters.setControllerAssignment (ParameterBank::indexOf (0, ParameterBank::impulse), 22);
    }

    void waitForImpulses()
    {
        ASSERT_TRUE (testwait::waitFor ([&] {
            for (auto& slot : p.slots)
                for (int g = 0; g < GadgetSlot::numGadgets; ++g)
                    if (! slot.getGadget (g).impulsesReady())
                        return false;
            return true;
        }));
    }

    // Parameter changes as a host applies them on the audio thread, MIDI controllers that
    // switch gadgets and impulses, and a learn armed now and then.
    void runBlocks (int count)
    {
        for (int block = 0; block < count; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);

            const int index = random.nextInt (ParameterBank::numParameters);
            if (ParameterBank::kindOf (index) != ParameterBank::enabled)
                p.setParameter (index, random.nextFloat());
            if (block % 4 == 0)
                p.setParameter (ParameterBank::indexOf ((block / 4) % 4, ParameterBank::impulse), (float) (block % 8) / 7.0f);

            midi.clear();
            if (block % 10 == 5)
                p.midiLearnIndex = ParameterBank::indexOf (2, ParameterBank::prm1);
            if (block % 3 == 0)
            {
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, random.nextInt (128)), 0);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 22, (block * 9) % 128), 10);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, (block * 37) % 128), 20);
            }

            p.processBlock (buffer, midi);
        }
    }
};
} // namespace

TEST_F (ProcessorRealtime, BlocksTakeNoLockButTheConvolutionEngines)
{
    std::size_t allocationCount = 0, total = 0, engineLocks = 0;
    {
        AllocationCounter allocations;
        LockCounter locks;
        runBlocks (120);
        allocationCount = allocations.count();
        total = locks.count();
        engineLocks = locksWithin (locks, engines);
    }

    EXPECT_EQ (allocationCount, 0u);
    RecordProperty ("engineLocks", (int) engineLocks);
    if (LockCounter::isAvailable())
    {
        EXPECT_GT (engineLocks, 0u);   // the engines convolved
        EXPECT_EQ (total, engineLocks);
    }
}

// With a host listening, MIDI-driven changes still take no lock and allocate nothing on the
// audio thread: the blocks only mark what changed, and the host hears of it afterwards, away
// from the audio thread, each change inside its own gesture.
TEST_F (ProcessorRealtime, MidiDrivenChangesReachTheHostWithoutLockingTheAudioThread)
{
    ListenerStub listener;
    p.addListener (&listener);
    constexpr int blocks = 60;
    std::size_t allocationCount = 0, total = 0, engineLocks = 0, processorLocks = 0;
    {
        AllocationCounter allocations;
        LockCounter locks;
        runBlocks (blocks);
        allocationCount = allocations.count();
        total = locks.count();
        engineLocks = locksWithin (locks, engines);
        processorLocks = locks.countWithin (&p, sizeof (p));
    }
    EXPECT_EQ (listener.changes, 0);

    p.sendPendingParameterChanges();
    p.removeListener (&listener);

    RecordProperty ("engineLocks", (int) engineLocks);
    RecordProperty ("midiDrivenChanges", listener.changes);
    EXPECT_EQ (allocationCount, 0u);
    EXPECT_GT (listener.changes, 0);
    EXPECT_EQ (listener.gestures, 2 * listener.changes);
    if (LockCounter::isAvailable())
    {
        EXPECT_EQ (processorLocks, 0u);
        EXPECT_EQ (total, engineLocks);
    }
}

// Program Changes on the audio thread only record a request and fade: the preset is read on the
// message thread, between blocks here, while the blocks themselves allocate nothing and lock
// nothing but the convolution engines.
TEST_F (ProcessorRealtime, ProgramChangesOnlyRecordARequest)
{
    p.presetManager = std::make_unique<PresetManager> (&p.parameters, juce::File (FRETWERK_FACTORY_PRESETS));
    p.setProgramChangeEnabled (true);

    std::size_t allocationCount = 0, foreignLocks = 0;
    int presetsLoaded = 0;
    for (int block = 0; block < 200; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
        midi.clear();
        if (block % 7 == 0)
            midi.addEvent (juce::MidiMessage::programChange (1, (block * 5) % 30), block % 512);
        if (block % 21 == 0)
            midi.addEvent (juce::MidiMessage::programChange (1, (block * 3) % 27), 400);

        {
            AllocationCounter allocations;
            LockCounter locks;
            p.processBlock (buffer, midi);
            allocationCount += allocations.count();
            foreignLocks += locks.count() - locksWithin (locks, engines);
        }

        if (p.loadRequestedProgram())
            ++presetsLoaded;
    }

    EXPECT_GT (presetsLoaded, 10);
    EXPECT_EQ (allocationCount, 0u);
    if (LockCounter::isAvailable())
    {
        EXPECT_EQ (foreignLocks, 0u);
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
