#pragma once

#include "ParameterBank.h"
#include "PresetManager.h"
#include "PresetSwitch.h"
#include "VuMeter.h"
#include "gadgets/GadgetSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

// The object the host talks to: four gadget slots in series, forty parameters with a MIDI
// learn map, and two level meters. Everything that makes sound is created here, so nothing
// is allocated once audio runs.
class FretwerkAudioProcessor : public juce::AudioProcessor,
                               public juce::ChangeBroadcaster
{
public:
    FretwerkAudioProcessor();
    ~FretwerkAudioProcessor() override;

    static constexpr int numSlots = ParameterBank::numSlots;
    static constexpr int numImpulses = 8;   // choices of the IMPULSE parameter

    // Used when the host gives no position at all for a block: tempo-synced delays then
    // still get a musical, finite length.
    static constexpr float fallbackTempoBpm = 120.0f;

    //==================================================================================
    const juce::String getName() const override { return "Fretwerk"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override            { return true; }
    bool producesMidi() const override           { return false; }
    bool isMidiEffect() const override           { return false; }
    bool supportsMPE() const override            { return false; }

    // The window belongs to the layer above this one, which this layer never includes: its
    // source (editor/FretwerkAudioProcessorEditor.cpp) defines createEditor, and every program
    // that links the processor links the editor's library with it.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override              { return true; }

    int getNumPrograms() override                                   { return 1; }
    int getCurrentProgram() override                                { return 0; }
    void setCurrentProgram (int) override                           {}
    const juce::String getProgramName (int) override                { return "default"; }
    void changeProgramName (int, const juce::String&) override      {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // setStateInformation, telling whether the data was a readable state at all (tools report
    // a file that is not one; a host has no way to hear it).
    bool restoreState (const void* data, int sizeInBytes);

    //==================================================================================
    // The index-based parameter interface the plug-in clients wrap.
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override                        { return ParameterBank::numParameters; }
    float getParameter (int index) override;
    void setParameter (int index, float newValue) override;
    const juce::String getParameterName (int index) override;
    const juce::String getParameterText (int index) override;
    juce::String getParameterID (int index) override;
    float getParameterDefaultValue (int index) override;
    bool isParameterAutomatable (int index) const override;
    bool isMetaParameter (int index) const override;

    //==================================================================================
    // For the editor, on the message thread.
    void setPlainValueNotifyingHost (int index, float plain);
    void applyAllParameters();
    void swapSlots (int a, int b);

    // Tells the host about every parameter MIDI changed since the last call: for each, in index
    // order, a change gesture around its current value. Runs by itself on the message thread
    // every few milliseconds; call it directly on the message thread where the host must be up
    // to date now, or where no message loop runs (tests, tools). Never on the audio thread.
    void sendPendingParameterChanges();

    // How often the message thread looks for MIDI-driven changes the host has not heard of.
    static constexpr int pendingChangeIntervalMs = 15;

    //==================================================================================
    // MIDI Program Change n loads the n-th preset of PresetManager::getProgramOrder. Off
    // unless the user turns it on (UserOptions, read by the constructor); the editor's menu
    // turns it on or off for this instance and stores the choice, a tool only for its run.
    void setProgramChangeEnabled (bool on);
    bool isProgramChangeEnabled() const                       { return programChangeEnabled; }

    // The message thread's part of a switch: loads the requested preset once the old sound has
    // faded out. Runs by itself every programIntervalMs while Program Change is on; a tool
    // without a message loop calls it between blocks (and waits for impulsesReady).
    // True if a preset was loaded.
    bool loadRequestedProgram();
    bool isSwitchingPreset() const                            { return presetSwitch.isSwitching(); }
    static constexpr int programIntervalMs = 5;

    // True once every enabled slot's gadget has the impulse it needs.
    bool impulsesReady() const;

    // Told (asynchronously) after a preset was loaded by Program Change; the editor follows.
    juce::ChangeBroadcaster programLoaded;

    //==================================================================================
    std::array<Relaxed<float>, numSlots> inputGain;
    std::array<Relaxed<float>, numSlots> outputGain;
    Relaxed<int> midiLearnIndex { -1 };
    Relaxed<bool> midiLearnChanged { false };
    std::array<GadgetSlot, numSlots> slots;
    ParameterBank parameters;
    std::unique_ptr<PresetManager> presetManager;   // created after the meters, freed first
    std::array<SimpleVuMeter, 2> meters;
    // The windows' look, kept here so that it outlives every editor that borrows it; the first
    // editor makes it (its type is the editor layer's).
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;

private:
    void processMidi (const juce::MidiBuffer& midi);
    int gadgetIndexOf (int slot) const;
    int impulseIndexOf (int slot) const;
    float readTempo();
    // False if a slot's output was not finite (that slot is then reset and the piece silenced).
    bool processSlots (float* left, float* right, int numSamples, float tempo);

    int preparedBlockSize = 0;

    Relaxed<bool> programChangeEnabled { false };
    Relaxed<int> programCount { 0 };   // presets a program number can reach
    PresetSwitch presetSwitch;
    void countPrograms();
    // An LV2 host has no call that reads values back: after a restore or a preset switch it
    // learns them only from reports (other formats read them back, and a VST2 host would
    // record the reports as automation).
    void tellLv2HostEveryValue();

    // The audio thread only marks which parameters MIDI changed (the values themselves are in
    // the parameter bank): telling the host there would take the framework's listener lock.
    // One bit per parameter index, in two words that are lock-free on every target.
    static constexpr int bitsPerWord = 32;
    static constexpr std::size_t changeWords = (ParameterBank::numParameters + bitsPerWord - 1) / bitsPerWord;
    std::array<std::atomic<std::uint32_t>, changeWords> changedByMidi {};
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free);

    struct PendingChangeTimer final : juce::Timer
    {
        explicit PendingChangeTimer (FretwerkAudioProcessor& p) : owner (p) {}
        void timerCallback() override { owner.sendPendingParameterChanges(); }
        FretwerkAudioProcessor& owner;
    };
    struct ProgramTimer final : juce::Timer
    {
        explicit ProgramTimer (FretwerkAudioProcessor& p) : owner (p) {}
        void timerCallback() override;
        FretwerkAudioProcessor& owner;
        int ticks = 0;
    };
    // Last members: stopped before anything they read goes.
    ProgramTimer programTimer { *this };
    PendingChangeTimer pendingChangeTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FretwerkAudioProcessor)
};
