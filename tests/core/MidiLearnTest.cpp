#include "core/FretwerkAudioProcessor.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Records what the host would be told about parameter changes, in order, and whether each
// call came on the message thread.
struct HostSpy final : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;
    std::vector<juce::String> events;
    int gestureBegins = 0, gestureEnds = 0;
    bool allOnMessageThread = true;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
        note ("change " + juce::String (index) + " " + juce::String (value));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++gestureBegins; note ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++gestureEnds; note ("end " + juce::String (index)); }

    void note (const juce::String& e)
    {
        events.push_back (e);
        allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
    }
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

    // What the message thread does every few milliseconds; no message loop runs here.
    void deliver() { p.sendPendingParameterChanges(); }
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
    deliver();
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
    deliver();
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
    deliver();

    EXPECT_EQ (p.midiLearnIndex.load(), 3);
    EXPECT_FALSE (p.midiLearnChanged.load());
    EXPECT_FLOAT_EQ (p.getParameter (3), 0.5f);
    EXPECT_TRUE (spy.events.empty());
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

// The audio thread never calls into the host: the block only applies the values, and the
// host hears of them afterwards, once per parameter, in index order, each change inside its
// own gesture and carrying the value the parameter holds when it is reported.
TEST_F (LearnFixture, HostHearsOfMidiChangesAfterTheBlockOncePerParameter)
{
    p.parameters.setControllerAssignment (14, 30);   // PRM2-SLOT2
    p.parameters.setControllerAssignment (3, 31);    // PRM1-SLOT1
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, 10), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 31, 127), 1);
    run();
    EXPECT_TRUE (spy.events.empty());
    EXPECT_FLOAT_EQ (p.getParameter (14), 10.0f / 127.0f);

    midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, 0), 0);   // a second block, same controller
    run();
    EXPECT_TRUE (spy.events.empty());

    deliver();
    const std::vector<juce::String> expected { "begin 3", "change 3 1", "end 3", "begin 14", "change 14 0", "end 14" };
    EXPECT_EQ (spy.events, expected);

    deliver();   // nothing is reported twice
    EXPECT_EQ (spy.events.size(), expected.size());
}

// A restored state replaces what MIDI set; reporting the restored values as MIDI moves would
// have a host record the restore as automation.
TEST_F (LearnFixture, RestoringStateDropsChangesNotYetReported)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    p.parameters.setControllerAssignment (4, 40);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 40, 0), 0);
    run();

    p.setStateInformation (state.getData(), (int) state.getSize());
    deliver();
    EXPECT_TRUE (spy.changes.empty());
}

namespace
{
// A processor made while a message loop exists reports by itself, from the message thread.
struct LearnWithMessageLoop : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    HostSpy spy;   // outlives the processor, which may still hold it
    std::unique_ptr<FretwerkAudioProcessor> p = std::make_unique<FretwerkAudioProcessor>();
    juce::AudioBuffer<float> audio { 2, 64 };
    juce::MidiBuffer midi;

    LearnWithMessageLoop()
    {
        // Pictures cached by processors of earlier tests, made with no message loop, left the
        // framework a timer thread that was never started; this starts it.
        juce::Timer::callPendingTimersSynchronously();
        p->addListener (&spy);
        p->prepareToPlay (44100.0, 64);
        audio.clear();
        p->parameters.setControllerAssignment (38, 7);   // HOT-SLOT4
        midi.addEvent (juce::MidiMessage::controllerEvent (16, 7, 127), 0);
    }

    void dispatchFor (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }
};
} // namespace

TEST_F (LearnWithMessageLoop, MessageThreadTellsTheHostByItself)
{
    p->processBlock (audio, midi);
    EXPECT_TRUE (spy.events.empty());

    ASSERT_TRUE (testwait::waitFor ([&] { dispatchFor (5); return spy.events.size() >= 3; }));
    const std::vector<juce::String> expected { "begin 38", "change 38 1", "end 38" };
    EXPECT_EQ (spy.events, expected);
    EXPECT_TRUE (spy.allOnMessageThread);
}

// Changes still waiting when the processor goes are dropped with it; its timer never fires
// on a freed processor (the address sanitizer build shows any such call).
TEST_F (LearnWithMessageLoop, PendingChangesDieWithTheProcessor)
{
    p->processBlock (audio, midi);
    p.reset();
    dispatchFor (4 * FretwerkAudioProcessor::pendingChangeIntervalMs);
    EXPECT_TRUE (spy.events.empty());
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
