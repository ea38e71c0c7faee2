#include "core/FretwerkAudioProcessor.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Counts what the host would be told about parameter changes.
struct HostSpy final : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;
    int gestureBegins = 0, gestureEnds = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }
};

struct LearnFixture : ::testing::Test
{
    FretwerkAudioProcessor p;
    HostSpy spy;
    juce::AudioBuffer<float> audio { 2, 64 };
    juce::MidiBuffer midi;

    LearnFixture()
    {
        p.addListener (&spy);
        p.prepareToPlay (44100.0, 64);
        audio.clear();
    }
    ~LearnFixture() override { p.removeListener (&spy); }

    void run() { p.processBlock (audio, midi); midi.clear(); }
};
} // namespace

TEST_F (LearnFixture, FirstControlChangeIsLearnedAndAppliedInTheSameBlock)
{
    p.midiLearnIndex = 3;
    midi.addEvent (juce::MidiMessage::controllerEvent (5, 20, 127), 0);
    run();

    EXPECT_EQ (p.parameters.getControllerAssignment (3), 20);
    EXPECT_FLOAT_EQ (p.getParameter (3), 1.0f);
    EXPECT_TRUE (p.midiLearnChanged.load());
    EXPECT_EQ (p.midiLearnIndex.load(), -1);
    ASSERT_EQ (spy.changes.size(), 1u);
    EXPECT_EQ (spy.gestureBegins, 1);
    EXPECT_EQ (spy.gestureEnds, 1);
}

TEST_F (LearnFixture, LearningStealsTheControllerAndOnlyOnePerBlock)
{
    p.parameters.setControllerAssignment (3, 20);
    p.midiLearnIndex = 14;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 10), 1);   // not learned: learn is over
    run();

    EXPECT_EQ (p.parameters.getControllerAssignment (3), -1);
    EXPECT_EQ (p.parameters.getControllerAssignment (14), 20);
    EXPECT_EQ (p.parameters.findParameterForController (21), -1);
    EXPECT_FLOAT_EQ (p.getParameter (14), 64.0f / 127.0f);
}

TEST_F (LearnFixture, LaterControlChangeWinsAndHostHearsOnce)
{
    p.parameters.setControllerAssignment (2, 7);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 10);
    run();

    EXPECT_EQ (p.slots[0].currentIndex.load(), 7);   // roundToInt (13 * 64/127) = 7
    ASSERT_EQ (spy.changes.size(), 1u);
    EXPECT_EQ (spy.changes[0].first, 2);
}

TEST_F (LearnFixture, OtherMessagesNeverChangeAnything)
{
    p.midiLearnIndex = 3;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 16000), 1);
    midi.addEvent (juce::MidiMessage::programChange (1, 5), 2);
    const juce::uint8 truncated[] = { 0xb0, 20 };   // a control change cut short
    midi.addEvent (truncated, 2, 3);
    run();

    EXPECT_EQ (p.midiLearnIndex.load(), 3);
    EXPECT_FALSE (p.midiLearnChanged.load());
    EXPECT_FLOAT_EQ (p.getParameter (3), 0.5f);
    EXPECT_TRUE (spy.changes.empty());
}

TEST_F (LearnFixture, ControllerMovesAudioOfTheSameBlock)
{
    p.parameters.setControllerAssignment (1, 30);   // OUTPUT-SLOT1
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, 0), 0);
    for (int i = 0; i < 64; ++i)
        audio.setSample (0, i, 1.0f), audio.setSample (1, i, 1.0f);
    run();
    EXPECT_NEAR (audio.getSample (0, 63), 0.01f, 1e-6f);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
