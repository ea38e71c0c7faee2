#include "core/FretwerkAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Stands in for a gadget: halves the signal and remembers the longest block it was given.
class BlockSpy final : public Gadgets
{
public:
    BlockSpy() : Gadgets ("Spy", 0, 0, { "", "", "", "" }, { 0.0f, 0.0f, 0.0f, 0.0f }) {}

    void prepare (double newSampleRate, int newBlockSize) override
    {
        Gadgets::prepare (newSampleRate, newBlockSize);
        ready = true;
    }
    void reset() override {}
    void updateInternals() override {}
    void render (float* left, float* right, int numSamples, float) noexcept override
    {
        longest = juce::jmax (longest, numSamples);
        total += numSamples;
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= 0.5f;
            right[i] *= 0.5f;
        }
    }

    int longest = 0;
    int total = 0;
};

struct BlockCase { int prepared; int hostBlock; };

class OversizedBlock : public ::testing::TestWithParam<BlockCase> {};
} // namespace

// A host may send more samples than it announced in prepareToPlay; the gadgets must never
// see more than the prepared size, and every sample must still be processed exactly once.
TEST_P (OversizedBlock, IsProcessedInPreparedPieces)
{
    const auto [prepared, hostBlock] = GetParam();

    FretwerkAudioProcessor p;
    auto* spy = new BlockSpy();
    p.slots[0].gadgets[0].reset (spy);
    p.prepareToPlay (44100.0, prepared);

    juce::AudioBuffer<float> buffer (2, hostBlock);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < hostBlock; ++i)
            buffer.setSample (c, i, (float) (i + 1) * (c == 0 ? 1.0f : -1.0f));
    juce::MidiBuffer midi;

    {
        AllocationCounter counter;
        p.processBlock (buffer, midi);
        EXPECT_EQ (counter.count(), 0u);
    }

    EXPECT_LE (spy->longest, prepared);
    EXPECT_EQ (spy->total, hostBlock);
    for (int i = 0; i < hostBlock; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), 0.5f * (float) (i + 1)) << i;
        ASSERT_EQ (buffer.getSample (1, i), -0.5f * (float) (i + 1)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (HostBlocks, OversizedBlock,
    ::testing::Values (BlockCase { 512, 512 },     // as announced
                       BlockCase { 512, 100 },     // shorter
                       BlockCase { 64, 1000 },     // longer, with a remainder
                       BlockCase { 256, 768 },     // an exact multiple
                       BlockCase { 1, 5 }));

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
