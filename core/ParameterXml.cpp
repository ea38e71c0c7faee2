#include "ParameterXml.h"

#include "gadgets/dsp/DspCommon.h"

#include <charconv>

namespace ParameterXml
{
juce::String formatNumber (double value)
{
    // to_chars never looks at the C locale, unlike printf, so a host running with a comma as
    // its decimal separator still gets files every other host can read.
    char text[64];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 20);
    return juce::String (text, (size_t) (result.ptr - text));
}

juce::String formatParameter (const ParameterBank& bank, int index)
{
    if (ParameterBank::kindOf (index) == ParameterBank::algo)
        return juce::String (dsp::roundToInt ((double) bank.getPlainValue (index)));

    return formatNumber ((double) bank.values[(size_t) index].load());
}

void writeParameters (juce::XmlElement& element, const ParameterBank& bank)
{
    element.setAttribute ("NumParameters", juce::String (ParameterBank::numParameters));
    for (int i = 0; i < ParameterBank::numParameters; ++i)
        element.setAttribute (bank.getXmlName (i), formatParameter (bank, i));
}

void readParameters (const juce::XmlElement& element, ParameterBank& bank, int count)
{
    for (int i = 0; i < juce::jmin (count, ParameterBank::numParameters); ++i)
    {
        const auto& name = bank.getXmlName (i);
        if (ParameterBank::kindOf (i) == ParameterBank::algo)
            bank.setPlainValue (i, (float) element.getIntAttribute (name));
        else
            bank.values[(size_t) i] = (float) element.getDoubleAttribute (name);
    }
}
} // namespace ParameterXml
