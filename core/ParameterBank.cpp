/*
 * Converts each of the forty parameter values between normalised and plain units, and gives their
 * default values, host names, display texts and MIDI controller lookups. An index splits into a
 * slot (index / 10) and a kind (index % 10), and the prefix tables below are indexed by kind. The
 * constructor builds the XML names once, clears every controller assignment and then sets every
 * value to its default.
 */
#include "ParameterBank.h"

#include "gadgets/dsp/DspCommon.h"

#include <cmath>

namespace
{
// Both tables are indexed by Kind, so their order must follow the enum; host names number slots
// from 1 and XML names from 0.
const char* const hostPrefixes[] = { "INPUT-SLOT", "OUTPUT-SLOT", "ALGO-SLOT", "PRM1-SLOT", "PRM2-SLOT",
                                     "PRM3-SLOT", "PRM4-SLOT", "IMPULSE-SLOT", "HOT-SLOT", "ENABLED-SLOT" };
const char* const xmlPrefixes[] = { "INPUT", "OUTPUT", "INDXALGO", "PRM1", "PRM2",
                                    "PRM3", "PRM4", "INDXCOMB", "HOT", "ENABLED" };
} // namespace

ParameterBank::ParameterBank()
{
    for (int i = 0; i < numParameters; ++i)
    {
        xmlNames[(size_t) i] = juce::String (xmlPrefixes[kindOf (i)]) + juce::String (slotOf (i));
        midiControllers[(size_t) i] = -1;
    }
    resetToDefaults();
}

float ParameterBank::toPlain (int kind, float v) noexcept
{
    switch (kind)
    {
        case input:   return 20.0f * v;
        // The output gain spans -40 to +40 dB, so 0.5 gives 0 dB.
        case output:  return 80.0f * v - 40.0f;
        // For v in 0 to 1 this gives the whole numbers 0 to 13.
        case algo:    return (float) dsp::roundToInt (13.0f * v);
        case impulse: return (float) dsp::roundToInt (7.0f * v);
        case hot:
        case enabled: return v >= 0.5f ? 1.0f : 0.0f;
        default:      return v;
    }
}

float ParameterBank::toNormalised (int kind, float x) noexcept
{
    switch (kind)
    {
        case input:   return x / 20.0f;
        case output:  return (x + 40.0f) / 80.0f;
        case algo:    return x / 13.0f;
        case impulse: return x / 7.0f;
        // Hot and enabled pass through, since their plain values 0 and 1 are already normalised.
        default:      return x;
    }
}

float ParameterBank::defaultValue (int index) noexcept
{
    switch (kindOf (index))
    {
        case output:
        case prm1:
        case prm2:
        case prm3:
        case prm4:    return 0.5f;
        case enabled: return slotOf (index) == 0 ? 1.0f : 0.0f;   // only the first slot plays at first
        default:      return 0.0f;
    }
}

void ParameterBank::resetToDefaults() noexcept
{
    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = defaultValue (i);
}

juce::String ParameterBank::hostName (int index)
{
    return juce::String (hostPrefixes[kindOf (index)]) + juce::String (slotOf (index) + 1);
}

juce::String ParameterBank::formatOneDecimal (float value)
{
    // Half away from zero, and a minus sign for any negative value even when the rounded
    // digits are all zero, so a host never shows a cut as "0.0".
    const double x = value;
    if (! std::isfinite (x) || std::abs (x) >= 1.0e15)
        return juce::String (x, 1);   // only reachable through out-of-range host values
    // Example: 12.25 gives floor(122.5 + 0.5) = 123, so "12.3"; -0.04 gives 0 tenths and still
    // prints as "-0.0".
    const double tenths = std::floor (std::abs (x) * 10.0 + 0.5);
    const auto whole = (long long) (tenths / 10.0);
    const auto fraction = (int) (tenths - (double) whole * 10.0);
    return juce::String (x < 0.0 ? "-" : "") + juce::String (whole) + "." + juce::String (fraction);
}

juce::String ParameterBank::textFor (int kind, float normalised)
{
    const auto text = formatOneDecimal (toPlain (kind, normalised));
    // Kinds that are not gains get a trailing space in place of a unit.
    return (kind == input || kind == output) ? text + " dB" : text + " ";
}

int ParameterBank::findParameterForController (int cc) const noexcept
{
    // If a controller were assigned to several parameters, the lowest index wins.
    for (int i = 0; i < numParameters; ++i)
        if (midiControllers[(size_t) i] == cc)
            return i;
    return -1;
}

void ParameterBank::removeController (int cc) noexcept
{
    for (auto& assigned : midiControllers)
        if (assigned == cc)
            assigned = -1;
}
