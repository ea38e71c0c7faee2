#include "FretwerkAudioProcessor.h"

#include "StateChunk.h"
#include "UserOptions.h"

#include "gadgets/dsp/simd/Float4.h"

#include <cmath>
#include <cstdint>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
float decibelsToGain (float db) { return std::pow (10.0f, db / 20.0f); }

// Exactly 1 leaves the audio bit-identical, exactly 0 clears it; no parameter value maps
// to 0, so a slot turned all the way down still lets a whisper through.
void applyGain (float* samples, int numSamples, float gain)
{
    if (gain == 1.0f)
        return;
    if (gain == 0.0f)
    {
        std::fill (samples, samples + numSamples, 0.0f);
        return;
    }
    for (int i = 0; i < numSamples; ++i)
        samples[i] *= gain;
}

// True when every sample is a number: x * 0 is zero for every number and NaN for an infinity
// or a NaN, and a NaN makes any sum it joins unequal to zero. Two sums of four lanes keep the
// scan at a fraction of a cycle per sample, a small part of what the cheapest gadget costs.
bool allFinite (const float* samples, int numSamples) noexcept
{
    using dsp::Float4;
    const Float4 zero = Float4::zero();
    Float4 even = zero, odd = zero;
    int i = 0;
    for (; i + 8 <= numSamples; i += 8)
    {
        even = even + Float4::load (samples + i) * zero;
        odd = odd + Float4::load (samples + i + 4) * zero;
    }
    float rest = 0.0f;
    for (; i < numSamples; ++i)
        rest += samples[i] * 0.0f;
    const Float4 sum = even + odd;
    return sum.lane (0) + sum.lane (1) + sum.lane (2) + sum.lane (3) + rest == 0.0f;
}
} // namespace

FretwerkAudioProcessor::FretwerkAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    presetManager = wrapperType == wrapperType_Standalone
                        ? std::make_unique<PresetManager> (&parameters, PresetManager::getUserRootFolder())
                        : std::make_unique<PresetManager> (&parameters);

    for (int s = 0; s < numSlots; ++s)
    {
        inputGain[(size_t) s] = 1.0f;
        outputGain[(size_t) s] = 1.0f;
    }

    // Every plug-in format and the standalone program run a message loop; a tool or test
    // without one delivers the changes itself with sendPendingParameterChanges.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        pendingChangeTimer.startTimer (pendingChangeIntervalMs);

    if (UserOptions::load().programChangeSwitchesPresets)
        setProgramChangeEnabled (true);
}

FretwerkAudioProcessor::~FretwerkAudioProcessor()
{
    // Timer callbacks run on the message thread, where the processor is also destroyed (the
    // plug-in clients destroy it there or with the message thread locked): once stopped here,
    // none can come.
    pendingChangeTimer.stopTimer();
    programTimer.stopTimer();
    presetManager.reset();
}

bool FretwerkAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//======================================================================================
void FretwerkAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    applyAllParameters();
    preparedBlockSize = juce::jmax (0, maximumBlockSize);

    for (auto& slot : slots)
        slot.prepare (sampleRate, maximumBlockSize);

    for (auto& meter : meters)
        meter.prepare (sampleRate);
    for (auto& meter : meters)
        meter.reset();

    presetSwitch.prepare (sampleRate);
}

float FretwerkAudioProcessor::readTempo()
{
    if (auto* head = getPlayHead())
        if (auto position = head->getPosition())
            return (float) position->getBpm().orFallback ((double) fallbackTempoBpm);
    return fallbackTempoBpm;
}

void FretwerkAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    if (! midi.isEmpty())
        processMidi (midi);

    if (buffer.getNumChannels() < 2)
        return;

    buffer.setNotClear();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    const int n = buffer.getNumSamples();

    meters[0].process (left, n);

    const float tempo = readTempo();

    if (presetSwitch.isSwitching())
        presetSwitch.beginBlock (impulsesReady());

    // Gadgets size their work buffers for the block size given to prepareToPlay. A host that
    // sends more than that gets its block processed in pieces no longer than the prepared size.
    const int piece = preparedBlockSize > 0 ? preparedBlockSize : n;
    bool finite = true;
    for (int start = 0; start < n; start += piece)
        finite = processSlots (left + start, right + start, juce::jmin (piece, n - start), tempo) && finite;

    // A block that went wrong anywhere leaves as silence: a burst of NaN or infinity would
    // reach the speakers at full scale, and many hosts mute or crash on it.
    if (! finite)
    {
        buffer.clear (0, 0, n);
        buffer.clear (1, 0, n);
    }

    presetSwitch.apply (left, right, n);

    meters[1].process (left, n);
}

bool FretwerkAudioProcessor::processSlots (float* left, float* right, int n, float tempo)
{
    bool finite = true;
    bool checked = false;

    for (int s = 0; s < numSlots; ++s)
    {
        if (parameters.getPlainValue (ParameterBank::indexOf (s, ParameterBank::enabled)) <= 0.5f)
            continue;

        const float in = inputGain[(size_t) s];
        applyGain (left, n, in);
        applyGain (right, n, in);

        // Gadgets turn their input into envelopes, delay positions and table indexes; a NaN or
        // infinity (from the host's audio or from a gain no knob gives) never reaches them.
        checked = true;
        if (! (allFinite (left, n) && allFinite (right, n)))
        {
            std::fill (left, left + n, 0.0f);
            std::fill (right, right + n, 0.0f);
            finite = false;
            continue;
        }

        const bool hot = parameters.getPlainValue (ParameterBank::indexOf (s, ParameterBank::hot)) > 0.5f;
        slots[(size_t) s].process (left, right, n, tempo, hot);

        const float out = outputGain[(size_t) s];
        applyGain (left, n, out);
        applyGain (right, n, out);

        // A slot whose output is not a number (an out-of-range value from a host, a runaway
        // feedback path) would keep its poisoned state for good: it starts clean instead, and
        // the slots after it get silence.
        if (! (allFinite (left, n) && allFinite (right, n)))
        {
            slots[(size_t) s].recoverFromFault();
            std::fill (left, left + n, 0.0f);
            std::fill (right, right + n, 0.0f);
            finite = false;
        }
    }

    // With every slot off, the host's own input is all that leaves.
    if (! checked)
        finite = allFinite (left, n) && allFinite (right, n);

    return finite;
}

void FretwerkAudioProcessor::processMidi (const juce::MidiBuffer& midi)
{
    std::array<float, ParameterBank::numParameters> pending;
    pending.fill (-1.0f);

    // A learn request written while this block runs is served by the next one.
    int learnIndex = midiLearnIndex;

    const bool programsSwitch = programChangeEnabled;
    const int programs = programCount;

    for (const auto event : midi)
    {
        // A program beyond the library's last preset does nothing; the latest one that names a
        // preset wins.
        if (programsSwitch && event.numBytes >= 2 && (event.data[0] & 0xf0) == 0xc0)
        {
            if (event.data[1] < programs)
                presetSwitch.request (event.data[1], event.samplePosition);
            continue;
        }

        // Only complete control changes count; a truncated message is never read past its end.
        if (event.numBytes < 3 || (event.data[0] & 0xf0) != 0xb0)
            continue;

        const int cc = event.data[1];
        const int value = event.data[2];

        if (learnIndex != -1)
        {
            if (ParameterBank::isValidIndex (learnIndex))
            {
                parameters.removeController (cc);
                parameters.setControllerAssignment (learnIndex, cc);
            }
            midiLearnIndex = -1;
            midiLearnChanged = true;
            learnIndex = -1;
        }

        const int target = parameters.findParameterForController (cc);
        if (target != -1)
            pending[(size_t) target] = (float) value / 127.0f;
    }

    // The new values act on this very block; the host hears of them from the message thread.
    std::array<std::uint32_t, changeWords> changed {};
    for (int i = 0; i < ParameterBank::numParameters; ++i)
    {
        if (pending[(size_t) i] != -1.0f)
        {
            setParameter (i, pending[(size_t) i]);
            changed[(size_t) (i / bitsPerWord)] |= 1u << (i % bitsPerWord);
        }
    }

    for (size_t w = 0; w < changed.size(); ++w)
        if (changed[w] != 0)
            changedByMidi[w].fetch_or (changed[w], std::memory_order_release);
}

void FretwerkAudioProcessor::sendPendingParameterChanges()
{
    for (size_t w = 0; w < changedByMidi.size(); ++w)
    {
        if (changedByMidi[w].load (std::memory_order_relaxed) == 0)
            continue;

        // Taking the bits clears them, so a change is reported once even when the timer and a
        // direct call meet; one that lands meanwhile sets its bit again for the next round.
        const auto bits = changedByMidi[w].exchange (0, std::memory_order_acq_rel);
        for (int b = 0; b < bitsPerWord; ++b)
        {
            if ((bits & (1u << b)) == 0)
                continue;

            // The value now, which is the last one MIDI set unless something moved it since.
            const int i = (int) w * bitsPerWord + b;
            beginParameterChangeGesture (i);
            sendParamChangeMessageToListeners (i, parameters.values[(size_t) i].load());
            endParameterChangeGesture (i);
        }
    }
}

//======================================================================================
void FretwerkAudioProcessor::setProgramChangeEnabled (bool on)
{
    if (on)
        countPrograms();
    programChangeEnabled = on;

    if (! on)
        programTimer.stopTimer();
    else if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        programTimer.startTimer (programIntervalMs);
}

void FretwerkAudioProcessor::countPrograms()
{
    programCount = juce::jmin (128, presetManager->getProgramOrder().size());
}

void FretwerkAudioProcessor::ProgramTimer::timerCallback()
{
    owner.loadRequestedProgram();

    // Presets saved or removed meanwhile change what the numbers reach; a look every few
    // seconds is plenty, and cheap next to a listing on every tick.
    if (++ticks % (2000 / programIntervalMs) == 0)
        owner.countPrograms();
}

bool FretwerkAudioProcessor::loadRequestedProgram()
{
    const int program = presetSwitch.takeProgramToLoad();
    if (program < 0)
        return false;

    const auto order = presetManager->getProgramOrder();
    programCount = juce::jmin (128, order.size());

    const bool loaded = program < order.size() && presetManager->loadPreset (order[program]);
    if (loaded)
    {
        applyAllParameters();
        // A new impulse starts loading now, not with the next block, so that the fade-in
        // waits for the right one.
        for (auto& slot : slots)
            slot.getCurrentGadget().requestImpulseAhead();

        updateHostDisplay();
        tellLv2HostEveryValue();
        programLoaded.sendChangeMessage();
    }

    presetSwitch.finishLoad();
    return loaded;
}

bool FretwerkAudioProcessor::impulsesReady() const
{
    for (int s = 0; s < numSlots; ++s)
        if (parameters.getPlainValue (ParameterBank::indexOf (s, ParameterBank::enabled)) > 0.5f
            && ! slots[(size_t) s].getCurrentGadget().impulsesReady())
            return false;
    return true;
}

//======================================================================================
float FretwerkAudioProcessor::getParameter (int index)
{
    return ParameterBank::isValidIndex (index) ? parameters.values[(size_t) index].load() : 0.0f;
}

void FretwerkAudioProcessor::setParameter (int index, float newValue)
{
    if (! ParameterBank::isValidIndex (index))
        return;

    parameters.values[(size_t) index] = newValue;

    const int s = ParameterBank::slotOf (index);
    auto& slot = slots[(size_t) s];

    switch (ParameterBank::kindOf (index))
    {
        case ParameterBank::input:
        {
            inputGain[(size_t) s] = decibelsToGain (parameters.getPlainValue (index));
            slot.getCurrentGadget().inputGain = inputGain[(size_t) s].load();
            break;
        }
        case ParameterBank::output:
            outputGain[(size_t) s] = decibelsToGain (parameters.getPlainValue (index));
            break;

        case ParameterBank::algo:
        {
            slot.select (gadgetIndexOf (s));

            // Each gadget remembers its own controls: switching to it brings them back.
            auto& g = slot.getCurrentGadget();
            for (int k = 0; k < ParameterBank::numControls; ++k)
                parameters.values[(size_t) ParameterBank::indexOf (s, ParameterBank::controlKind (k))] = g.controlValues[(size_t) k].load();
            parameters.setPlainValue (ParameterBank::indexOf (s, ParameterBank::impulse), (float) g.loadedImpulse.load());
            g.inputGain = inputGain[(size_t) s].load();
            break;
        }
        case ParameterBank::prm1:
        case ParameterBank::prm2:
        case ParameterBank::prm3:
        case ParameterBank::prm4:
        case ParameterBank::impulse:
        {
            auto value = [&] (int kind) { return parameters.values[(size_t) ParameterBank::indexOf (s, kind)].load(); };
            slot.getCurrentGadget().setParameters (value (ParameterBank::prm1), value (ParameterBank::prm2),
                                                   value (ParameterBank::prm3), value (ParameterBank::prm4),
                                                   impulseIndexOf (s));
            break;
        }
        default:
            break;   // HOT and ENABLED are read by every block
    }
}

// A stored value may come from a crafted project or preset; it is kept as it is, but an index
// outside its table falls back to the first entry wherever it is used (the range test also
// keeps the float-to-int conversion defined for huge values).
int FretwerkAudioProcessor::gadgetIndexOf (int slot) const
{
    const float plain = parameters.getPlainValue (ParameterBank::indexOf (slot, ParameterBank::algo));
    return (plain >= 0.0f && plain <= (float) (GadgetSlot::numGadgets - 1)) ? (int) plain : 0;
}

int FretwerkAudioProcessor::impulseIndexOf (int slot) const
{
    const float plain = parameters.getPlainValue (ParameterBank::indexOf (slot, ParameterBank::impulse));
    return (plain >= 0.0f && plain <= (float) (numImpulses - 1)) ? (int) plain : 0;
}

const juce::String FretwerkAudioProcessor::getParameterName (int index)
{
    return ParameterBank::isValidIndex (index) ? ParameterBank::hostName (index) : juce::String();
}

const juce::String FretwerkAudioProcessor::getParameterText (int index)
{
    return ParameterBank::isValidIndex (index) ? parameters.getText (index) : juce::String();
}

juce::String FretwerkAudioProcessor::getParameterID (int index)
{
    // The attribute name is stable across versions, which keeps automation in saved
    // projects bound to the right control in formats that address parameters by ID.
    return ParameterBank::isValidIndex (index) ? parameters.getXmlName (index) : juce::String (index);
}

float FretwerkAudioProcessor::getParameterDefaultValue (int index)
{
    return ParameterBank::isValidIndex (index) ? ParameterBank::defaultValue (index) : 0.0f;
}

bool FretwerkAudioProcessor::isParameterAutomatable (int index) const
{
    return ParameterBank::kindOf (index) != ParameterBank::enabled;
}

bool FretwerkAudioProcessor::isMetaParameter (int index) const
{
    const int kind = ParameterBank::kindOf (index);
    return kind >= ParameterBank::algo && kind <= ParameterBank::impulse;
}

//======================================================================================
void FretwerkAudioProcessor::setPlainValueNotifyingHost (int index, float plain)
{
    if (! ParameterBank::isValidIndex (index))
        return;

    parameters.setPlainValue (index, plain);
    const float v = parameters.values[(size_t) index];
    setParameter (index, v);
    sendParamChangeMessageToListeners (index, v);
}

void FretwerkAudioProcessor::applyAllParameters()
{
    for (int s = 0; s < numSlots; ++s)
    {
        auto plain = [&] (int kind) { return parameters.getPlainValue (ParameterBank::indexOf (s, kind)); };
        auto value = [&] (int kind) { return parameters.values[(size_t) ParameterBank::indexOf (s, kind)].load(); };

        inputGain[(size_t) s] = decibelsToGain (plain (ParameterBank::input));
        outputGain[(size_t) s] = decibelsToGain (plain (ParameterBank::output));

        auto& slot = slots[(size_t) s];
        slot.select (gadgetIndexOf (s));

        auto& g = slot.getCurrentGadget();
        g.inputGain = inputGain[(size_t) s].load();
        g.setParameters (value (ParameterBank::prm1), value (ParameterBank::prm2), value (ParameterBank::prm3),
                         value (ParameterBank::prm4), impulseIndexOf (s));
    }
}

void FretwerkAudioProcessor::swapSlots (int a, int b)
{
    if (a < 0 || a >= numSlots || b < 0 || b >= numSlots)
        return;

    for (int kind = 0; kind < ParameterBank::parametersPerSlot; ++kind)
    {
        auto& va = parameters.values[(size_t) ParameterBank::indexOf (a, kind)];
        auto& vb = parameters.values[(size_t) ParameterBank::indexOf (b, kind)];
        const float tmp = va;
        va = vb.load();
        vb = tmp;
    }
    applyAllParameters();
}

//======================================================================================
void FretwerkAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateChunk::write (parameters, presetManager->getCurrentPresetFile(), destData);
}

void FretwerkAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool FretwerkAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    // The restored values replace whatever MIDI set; reporting them later as MIDI moves would
    // make a host record the restore as automation.
    for (auto& word : changedByMidi)
        word.store (0, std::memory_order_relaxed);

    const bool readable = StateChunk::read (data, sizeInBytes, parameters, *presetManager);

    // Even unreadable data ends learning and refreshes the sound and any open editor.
    midiLearnIndex = -1;
    applyAllParameters();
    sendChangeMessage();

    tellLv2HostEveryValue();
    return readable;
}

void FretwerkAudioProcessor::tellLv2HostEveryValue()
{
    if (wrapperType == wrapperType_LV2)
        for (int i = 0; i < ParameterBank::numParameters; ++i)
            sendParamChangeMessageToListeners (i, parameters.values[(size_t) i]);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
