#include "core/FretwerkAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Stands in for a gadget: writes a chosen value into one sample, or passes audio through.
class Poisoner final : public Gadgets
{
public:
    Poisoner() : Gadgets ("Poisoner", 0, 0, { "", "", "", "" }, { 0.0f, 0.0f, 0.0f, 0.0f }) {}

    void reset() override { ++resets; }
    void updateInternals() override {}
    void render (float* left, float* right, int numSamples, float) noexcept override
    {
        for (int i = 0; i < numSamples; ++i)
            sawNonFinite = sawNonFinite || ! std::isfinite (left[i]) || ! std::isfinite (right[i]);
        if (poison && numSamples > 3)
            (channel == 0 ? left : right)[3] = value;
    }

    bool poison = false;
    int channel = 0;
    float value = notANumber;
    int resets = 0;
    bool sawNonFinite = false;
};

struct GuardFixture : ::testing::Test
{
    FretwerkAudioProcessor p;
    Poisoner* spy = new Poisoner();
    juce::AudioBuffer<float> buffer { 2, 256 };
    juce::MidiBuffer midi;

    GuardFixture()
    {
        p.slots[0].gadgets[0].reset (spy);
        p.slots[0].lastProcessed = spy;
        p.prepareToPlay (44100.0, 256);
    }

    void fill (float level)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, level * std::sin (0.05f * (float) i + (float) c));
    }

    bool outputIsSilent() const
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (buffer.getSample (c, i) != 0.0f)
                    return false;
        return true;
    }
};

struct PoisonCase { int channel; float value; bool hot; };
class GuardedPoison : public GuardFixture, public ::testing::WithParamInterface<PoisonCase> {};
} // namespace

// A single bad sample from a gadget: the block leaves as silence, the gadget and the tube
// stages start from rest, and the next good block passes as it would have.
TEST_P (GuardedPoison, SilencesTheBlockAndResetsTheSlot)
{
    const auto [channel, value, hot] = GetParam();
    p.setParameter (ParameterBank::indexOf (0, ParameterBank::hot), hot ? 1.0f : 0.0f);

    fill (0.5f);
    p.processBlock (buffer, midi);   // the tube stages leave their rest state
    const int resetsBefore = spy->resets;

    spy->poison = true;
    spy->channel = channel;
    spy->value = value;
    fill (0.5f);
    {
        AllocationCounter allocations;
        p.processBlock (buffer, midi);
        EXPECT_EQ (allocations.count(), 0u);
    }
    EXPECT_TRUE (outputIsSilent());
    EXPECT_EQ (spy->resets, resetsBefore + 1);
    for (auto& stage : p.slots[0].tubeStages)
    {
        EXPECT_EQ (stage.cathodeVoltage, TubeStage::restCathodeVoltage);
        EXPECT_EQ (stage.couplingState, TubeStage::restCouplingState);
    }

    spy->poison = false;
    fill (0.25f);
    p.processBlock (buffer, midi);
    EXPECT_FALSE (outputIsSilent());
    EXPECT_EQ (spy->resets, resetsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P (Values, GuardedPoison,
    ::testing::Values (PoisonCase { 0, notANumber, false }, PoisonCase { 1, notANumber, false },
                       PoisonCase { 0, infinity, false }, PoisonCase { 1, -infinity, false },
                       PoisonCase { 0, notANumber, true },  PoisonCase { 1, infinity, true }));

// Finite audio is never touched by the guard, however loud: no clipping is added.
TEST_F (GuardFixture, LoudFiniteOutputPassesBitExact)
{
    for (float level : { 1.0f, 1.0e6f, 3.0e38f })
    {
        fill (level);
        const juce::AudioBuffer<float> input (buffer);
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << level << " " << c << " " << i;
    }
    EXPECT_EQ (spy->resets, 1);   // only the reset of prepareToPlay
}

// A slot later in the chain is not reset for a fault it did not cause, and the block still
// leaves as silence when the fault arises in an earlier slot.
TEST_F (GuardFixture, OnlyTheFaultySlotIsReset)
{
    auto* second = new Poisoner();
    p.slots[1].gadgets[0].reset (second);
    p.slots[1].lastProcessed = second;
    p.setParameter (ParameterBank::indexOf (1, ParameterBank::enabled), 1.0f);
    p.prepareToPlay (44100.0, 256);
    const int firstResets = spy->resets, secondResets = second->resets;

    spy->poison = true;
    fill (0.5f);
    p.processBlock (buffer, midi);

    EXPECT_TRUE (outputIsSilent());
    EXPECT_EQ (spy->resets, firstResets + 1);
    EXPECT_EQ (second->resets, secondResets);
}

// With every slot off the host's own input is all that leaves; a NaN in it leaves as
// silence, and the input meter recovers instead of holding the NaN.
TEST_F (GuardFixture, NonFiniteHostInputNeverLeaves)
{
    p.setParameter (ParameterBank::indexOf (0, ParameterBank::enabled), 0.0f);

    // Anywhere in a block, and in blocks whose length the scan does not divide evenly.
    struct Case { int length, channel, position; float value; };
    for (const Case c : { Case { 256, 1, 7, notANumber }, Case { 256, 0, 7, infinity }, Case { 256, 0, 0, -infinity },
                          Case { 256, 1, 255, notANumber }, Case { 37, 0, 31, infinity }, Case { 37, 1, 32, notANumber },
                          Case { 37, 0, 36, notANumber }, Case { 5, 1, 4, infinity } })
    {
        buffer.setSize (2, c.length, false, false, true);
        fill (0.5f);
        buffer.setSample (c.channel, c.position, c.value);
        p.processBlock (buffer, midi);
        EXPECT_TRUE (outputIsSilent()) << c.length << " " << c.position;
        // The input meter reads the left channel as it comes, and starts again from silence.
        if (c.channel == 0)
        {
            p.meters[0].computeLevels();
            EXPECT_EQ (p.meters[0].levelDb.load(), -200.0f) << c.length << " " << c.position;
        }
    }

    buffer.setSize (2, 256, false, false, true);
    fill (0.5f);
    p.processBlock (buffer, midi);
    p.meters[0].computeLevels();
    EXPECT_TRUE (std::isfinite (p.meters[0].levelDb.load()));
    EXPECT_GT (p.meters[0].levelDb.load(), -10.0f);
}

// A gadget never sees a NaN or an infinity: not from the host's audio, not from an input gain
// no knob gives. The block leaves as silence, and the gadget keeps its state.
TEST_F (GuardFixture, NonFiniteInputNeverReachesTheGadget)
{
    const int resets = spy->resets;
    fill (0.5f);
    buffer.setSample (0, 9, notANumber);
    p.processBlock (buffer, midi);
    EXPECT_TRUE (outputIsSilent());

    p.setParameter (ParameterBank::indexOf (0, ParameterBank::input), infinity);
    fill (0.5f);
    p.processBlock (buffer, midi);
    EXPECT_TRUE (outputIsSilent());

    p.setParameter (ParameterBank::indexOf (0, ParameterBank::input), 0.0f);
    fill (0.5f);
    p.processBlock (buffer, midi);
    EXPECT_FALSE (outputIsSilent());

    EXPECT_FALSE (spy->sawNonFinite);
    EXPECT_EQ (spy->resets, resets);
}

namespace
{
class HostValues : public ::testing::TestWithParam<int> {};
} // namespace

// Out-of-range values a host may send for every control and the gains of a slot: each real
// gadget, processed with loud noise, never lets a non-finite sample out.
TEST_P (HostValues, NeverLetANonFiniteSampleOut)
{
    const int gadget = GetParam();
    FretwerkAudioProcessor p;
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    juce::Random random (gadget);

    for (float value : { notANumber, infinity, -infinity, -1.0f, 3.0f, 1.0e30f })
    {
        p.setParameter (ParameterBank::indexOf (0, ParameterBank::algo), (float) gadget / 13.0f);
        p.setParameter (ParameterBank::indexOf (0, ParameterBank::hot), 1.0f);
        for (int kind = ParameterBank::input; kind <= ParameterBank::impulse; ++kind)
            if (kind != ParameterBank::algo)
                p.setParameter (ParameterBank::indexOf (0, kind), 0.5f);
        p.prepareToPlay (48000.0, 128);
        for (int kind = ParameterBank::input; kind <= ParameterBank::impulse; ++kind)
            if (kind != ParameterBank::algo)
                p.setParameter (ParameterBank::indexOf (0, kind), value);

        for (int block = 0; block < 20; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
            p.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << value << ", block " << block << ", sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryGadget, HostValues, ::testing::Range (0, GadgetSlot::numGadgets));

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
