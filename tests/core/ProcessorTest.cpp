#include "core/FretwerkAudioProcessor.h"
#include "gadgets/GadgetN01.h"
#include "support/AllocationCounter.h"
#include "support/FakePlayHead.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <limits>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
juce::AudioBuffer<float> noiseBuffer (int numSamples, int seed = 1)
{
    juce::AudioBuffer<float> b (2, numSamples);
    juce::Random r (seed);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (c, i, r.nextFloat() * 1.6f - 0.8f);
    return b;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < 2; ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

TEST (Processor, Identity)
{
    FretwerkAudioProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("Fretwerk"));
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.supportsMPE());
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), juce::String ("default"));
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_FALSE (p.checkBusesLayoutSupported (mono));
}

TEST (Processor, AllSlotsDisabledIsBitExactAndMetersAgree)
{
    FretwerkAudioProcessor p;
    p.setParameter (9, 0.0f);
    p.setParameter (8, 1.0f);
    p.prepareToPlay (44100.0, 256);

    auto in = noiseBuffer (256);
    auto out = in;
    juce::MidiBuffer midi;
    p.processBlock (out, midi);

    EXPECT_TRUE (identical (in, out));
    EXPECT_EQ (p.meters[0].peakEnvelope.load(), p.meters[1].peakEnvelope.load());
}

TEST (Processor, DefaultChainIsBitExact)
{
    FretwerkAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        auto in = noiseBuffer (128, block);
        auto out = in;
        p.processBlock (out, midi);
        ASSERT_TRUE (identical (in, out)) << block;
    }
}

TEST (Processor, OutputAtItsLowestIsOneHundredthNotSilence)
{
    FretwerkAudioProcessor p;
    p.setParameter (1, 0.0f);
    EXPECT_FLOAT_EQ (p.outputGain[0].load(), 0.01f);
    p.prepareToPlay (44100.0, 16);

    juce::AudioBuffer<float> b (2, 16);
    for (int i = 0; i < 16; ++i)
        b.setSample (0, i, 0.5f), b.setSample (1, i, -0.5f);
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    EXPECT_FLOAT_EQ (b.getSample (0, 15), 0.5f * p.outputGain[0].load());
    EXPECT_NE (b.getSample (1, 15), 0.0f);
}

TEST (Processor, BeforePrepareOnlyGainsAndSwitchesAct)
{
    FretwerkAudioProcessor p;
    p.setParameter (0, 1.0f);    // +20 dB
    p.setParameter (8, 1.0f);    // HOT on: the stage is not prepared and stays out
    p.setParameter (19, 1.0f);   // slot 2 on, with +6 dB out
    p.setParameter (11, 46.0f / 80.0f);

    auto in = noiseBuffer (64);
    auto out = in;
    juce::MidiBuffer midi;
    p.processBlock (out, midi);

    const float gain = p.inputGain[0].load() * p.outputGain[1].load();
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR (out.getSample (0, i), in.getSample (0, i) * gain, 1e-5f);
}

// The tempo the gadgets see, observed through the tempo-synced delay (quarter note at
// PRM1 0.65): 22050 samples at 120 BPM, 0 when the host reports 0 BPM.
struct TempoCase { std::optional<double> bpm; bool hasPosition; int expectedDelay; };
class HostTempo : public ::testing::TestWithParam<TempoCase> {};

TEST_P (HostTempo, ReachesTheGadgets)
{
    FretwerkAudioProcessor p;
    FakePlayHead head (GetParam().bpm, GetParam().hasPosition);
    p.setPlayHead (&head);
    p.setParameter (2, 6.0f / 13.0f);   // Deriv Idiviz
    p.setParameter (3, 0.65f);
    p.setParameter (6, 1.0f);           // sync
    p.prepareToPlay (44100.0, 64);

    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    juce::MidiBuffer midi;
    p.processBlock (b, midi);

    auto* delay = dynamic_cast<const GadgetN01*> (&p.slots[0].getCurrentGadget());
    ASSERT_NE (delay, nullptr);
    EXPECT_EQ (delay->getDelayValue(), GetParam().expectedDelay);
}

INSTANTIATE_TEST_SUITE_P (Cases, HostTempo, ::testing::Values (
    TempoCase { 120.0, true, 22050 },
    TempoCase { 0.0, true, 0 },
    TempoCase { 60.0, true, 44100 },
    TempoCase { std::nullopt, false, 22050 },     // no position at all: 120 BPM
    TempoCase { std::nullopt, true, 22050 },      // a position without a tempo: 120 BPM too
    // A host that reports nonsense gets the shortest delay, never a wild read position.
    TempoCase { std::numeric_limits<double>::quiet_NaN(), true, 0 },
    TempoCase { -120.0, true, 0 },
    TempoCase { std::numeric_limits<double>::infinity(), true, 0 },
    TempoCase { 1.0e-30, true, 524286 }));        // an absurdly slow tempo: the longest delay

TEST (Processor, ProcessingAllocatesNothing)
{
    {
        AllocationCounter probe;   // the counter itself must see an allocation
        auto keep = std::make_unique<int> (1);
        ASSERT_EQ (probe.count(), 1u);
    }

    FretwerkAudioProcessor p;
    for (int s = 0; s < 4; ++s)
        p.setParameter (s * 10 + 9, 1.0f), p.setParameter (s * 10 + 8, 1.0f);
    p.prepareToPlay (44100.0, 256);
    p.parameters.setControllerAssignment (3, 1);

    auto b = noiseBuffer (256);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    juce::MidiBuffer empty;

    for (int algo = 0; algo < 14; ++algo)
    {
        // A control change, a learn and a host parameter change in every block, for every gadget.
        midi.clear();
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, algo * 9), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, 100), 5);
        p.midiLearnIndex = 14;

        AllocationCounter counter;
        for (int s = 0; s < 4; ++s)
            p.setParameter (s * 10 + 2, (float) algo / 13.0f);
        p.setParameter (5, 0.3f);
        p.processBlock (b, midi);
        p.processBlock (b, empty);
        EXPECT_EQ (counter.count(), 0u) << "gadget " << algo;
    }
}

// The plate's tail shows whether a gadget kept its state. One that takes over a slot starts
// from rest before its first block; one whose slot was only switched off and on again, with
// no other gadget in between, carries on where it stopped.
struct ResumeCase { const char* name; bool switchGadget; bool tailRemains; };
class SlotResume : public ::testing::TestWithParam<ResumeCase> {};

TEST_P (SlotResume, TailSurvivesOnlyWhenTheGadgetStayed)
{
    FretwerkAudioProcessor p;
    p.setParameter (2, 2.0f / 13.0f);   // Diduvav Ivero, the plate
    p.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;
    auto burst = noiseBuffer (512);
    p.processBlock (burst, midi);

    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    if (GetParam().switchGadget)
        p.setParameter (2, 0.0f);       // the comb plays one block in between
    else
        p.setParameter (9, 0.0f);       // the slot is off for one block
    p.processBlock (silence, midi);
    p.setParameter (2, 2.0f / 13.0f);
    p.setParameter (9, 1.0f);

    silence.clear();
    p.processBlock (silence, midi);
    EXPECT_EQ (silence.getMagnitude (0, 512) > 1.0e-4f, GetParam().tailRemains);
    if (! GetParam().tailRemains)
    {
        EXPECT_EQ (silence.getMagnitude (0, 512), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, SlotResume, ::testing::Values (
    ResumeCase { "SlotOffAndOnAgain", false, true },
    ResumeCase { "OtherGadgetInBetween", true, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
