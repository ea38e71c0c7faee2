#pragma once

#include "gadgets/dsp/Relaxed.h"

#include <juce_core/juce_core.h>

#include <array>

// The forty host parameters (ten per slot) as normalised values, with their attribute names
// and the MIDI controller learned for each. Every value is one 32-bit word shared between
// the audio and the message thread.
class ParameterBank
{
public:
    static constexpr int numParameters = 40;
    static constexpr int parametersPerSlot = 10;
    static constexpr int numSlots = 4;
    static constexpr int numControls = 4;   // PRM1 … PRM4: the shown gadget's own knobs or switches

    enum Kind
    {
        input = 0, output, algo, prm1, prm2, prm3, prm4, impulse, hot, enabled
    };

    ParameterBank();

    static int kindOf (int index) noexcept                 { return index % parametersPerSlot; }
    static int slotOf (int index) noexcept                 { return index / parametersPerSlot; }
    static int indexOf (int slot, int kind) noexcept       { return slot * parametersPerSlot + kind; }
    static int controlKind (int control) noexcept          { return prm1 + control; }
    static bool isValidIndex (int index) noexcept          { return index >= 0 && index < numParameters; }

    static float toPlain (int kind, float normalised) noexcept;
    static float toNormalised (int kind, float plain) noexcept;
    static float defaultValue (int index) noexcept;

    float getPlainValue (int index) const noexcept         { return toPlain (kindOf (index), values[(size_t) index]); }
    void setPlainValue (int index, float plain) noexcept   { values[(size_t) index] = toNormalised (kindOf (index), plain); }
    const juce::String& getXmlName (int index) const       { return xmlNames[(size_t) index]; }

    // Host-facing texts and names; the text of a value of any kind, as the host shows it.
    static juce::String hostName (int index);
    juce::String getText (int index) const                 { return textFor (kindOf (index), values[(size_t) index]); }
    static juce::String textFor (int kind, float normalised);
    static juce::String formatOneDecimal (float value);

    int findParameterForController (int cc) const noexcept;
    void setControllerAssignment (int index, int cc) noexcept  { midiControllers[(size_t) index] = cc; }
    int getControllerAssignment (int index) const noexcept     { return midiControllers[(size_t) index]; }
    void clearControllerAssignment (int index) noexcept        { midiControllers[(size_t) index] = -1; }
    void removeController (int cc) noexcept;

    // Every value back to its default; the controller assignments are kept.
    void resetToDefaults() noexcept;

    std::array<Relaxed<float>, numParameters> values;
    std::array<juce::String, numParameters> xmlNames;
    std::array<Relaxed<int>, numParameters> midiControllers;
};
