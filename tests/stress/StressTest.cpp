#include "core/FretwerkAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// One thread processes audio while others, all at the same time, do everything a host and an
// editor may do. Built with the thread sanitizer this shows every unsynchronised access; in
// any build it shows that nothing crashes and the output stays finite.

namespace
{
double stressSeconds()
{
    if (const char* s = std::getenv ("FRETWERK_STRESS_SECONDS"))
        return std::atof (s);
    return 5.0;
}

// What a host hears; the plug-in tells it from more than one thread.
struct HostCounter final : juce::AudioProcessorListener
{
    std::atomic<int> changes { 0 }, gestures { 0 };
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }
};

struct Library
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("fretwerk-stress", "", false);
    ~Library() { folder.deleteRecursively(); }
};
} // namespace

TEST (Stress, AudioWhileEverythingElseChanges)
{
    juce::ScopedJuceInitialiser_GUI gui;   // the processor's look-and-feel loads fonts and pictures
    Library library;
    FretwerkAudioProcessor p;
    p.presetManager = std::make_unique<PresetManager> (&p.parameters, library.folder);

    // Two presets to switch between: one convolving in every slot, one with the defaults.
    for (int s = 0; s < 4; ++s)
    {
        p.setParameter (ParameterBank::indexOf (s, ParameterBank::algo), (s % 2 == 0 ? 4.0f : 8.0f) / 13.0f);
        p.setParameter (ParameterBank::indexOf (s, ParameterBank::enabled), 1.0f);
    }
    p.presetManager->savePreset (library.folder.getChildFile ("Guitar/Convolving.pmt"));
    p.presetManager->loadDefault();
    p.presetManager->savePreset (library.folder.getChildFile ("Guitar/Plain.pmt"));
    for (int s = 0; s < 4; ++s)
        p.setParameter (ParameterBank::indexOf (s, ParameterBank::enabled), 1.0f);

    p.prepareToPlay (48000.0, 256);

    // MIDI from the audio thread drives the first eight parameters; the message loop, run by
    // this thread below, reports those changes to the host while everything else goes on.
    HostCounter host;
    p.addListener (&host);
    for (int i = 0; i < 8; ++i)
        p.parameters.setControllerAssignment (i, 20 + i);

    std::atomic<bool> running { true };
    std::atomic<long> blocks { 0 }, nonFinite { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);
        while (running.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);
            midi.clear();
            midi.addEvent (juce::MidiMessage::controllerEvent (1, random.nextInt (8) + 20, random.nextInt (128)), 0);
            p.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        ++nonFinite;
            ++blocks;
        }
    });

    // Host automation of every parameter, also with values no knob gives.
    std::thread automation ([&] {
        juce::Random random (2);
        for (int round = 0; running.load(); ++round)
        {
            for (int i = 0; i < ParameterBank::numParameters; ++i)
                p.setParameter (i, round % 50 == 0 ? random.nextFloat() * 4.0f - 2.0f : random.nextFloat());
            p.getParameterText (random.nextInt (ParameterBank::numParameters));
        }
    });

    // The message thread: learn, presets, state, slot swaps, impulses.
    std::thread messages ([&] {
        juce::Random random (3);
        for (int round = 0; running.load(); ++round)
        {
            p.midiLearnIndex = random.nextInt (ParameterBank::numParameters);
            if (p.midiLearnChanged.load())
                p.midiLearnChanged = false;
            p.parameters.clearControllerAssignment (random.nextInt (ParameterBank::numParameters));

            p.presetManager->loadPreset (0, round % 2);
            p.applyAllParameters();

            juce::MemoryBlock state;
            p.getStateInformation (state);
            p.setStateInformation (state.getData(), (int) state.getSize());

            p.swapSlots (random.nextInt (4), random.nextInt (4));
            p.setPlainValueNotifyingHost (ParameterBank::indexOf (random.nextInt (4), ParameterBank::impulse),
                                          (float) random.nextInt (8));
            p.setPlainValueNotifyingHost (ParameterBank::indexOf (random.nextInt (4), ParameterBank::algo),
                                          (float) (random.nextBool() ? 4 : 8));
            p.meters[0].computeLevels();
            p.meters[1].computeLevels();
        }
    });

    juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (stressSeconds() * 1000.0));
    running = false;
    audio.join();
    automation.join();
    messages.join();
    p.sendPendingParameterChanges();
    p.removeListener (&host);

    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (host.gestures.load(), 0);   // MIDI changes reached the host, each in a gesture
    EXPECT_EQ (nonFinite.load(), 0);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
