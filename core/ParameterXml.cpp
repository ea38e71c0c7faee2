#include "ParameterXml.h"

#include "NumberText.h"

#include "gadgets/dsp/DspCommon.h"

#include <charconv>
#include <cstring>
#include <limits>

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
            bank.setPlainValue (i, (float) NumberText::intAttribute (element, name));
        else
            bank.values[(size_t) i] = (float) NumberText::doubleAttribute (element, name);
    }
}

bool withinElementLimit (const char* utf8, size_t numBytes) noexcept
{
    // Every element starts with '<' and a name; '<' cannot occur unescaped anywhere else except
    // in comments and similar sections, whose count only makes the estimate more cautious.
    int elements = 0;
    for (size_t i = 0; i + 1 < numBytes; ++i)
    {
        if (utf8[i] != '<')
            continue;
        const char next = utf8[i + 1];
        if (next != '/' && next != '!' && next != '?' && ++elements > maxElements)
            return false;
    }
    return true;
}

bool isValidText (const char* utf8, size_t numBytes) noexcept
{
    // Strict UTF-8 up to the first zero byte, where the framework's strings end. Overlong
    // forms, surrogates and code points past U+10FFFF are refused too: the framework's own
    // check lets them through, and a number preceded by an overlong space would then read
    // differently depending on who decodes it.
    if (numBytes > (size_t) std::numeric_limits<int>::max())
        return false;

    const auto* p = reinterpret_cast<const unsigned char*> (utf8);
    const auto* end = p + numBytes;
    while (p != end && *p != 0)
    {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;

        int extra = 0;
        unsigned char low = 0x80, high = 0xbf;   // allowed range of the first continuation byte
        if (lead >= 0xc2 && lead <= 0xdf)      { extra = 1; }
        else if (lead == 0xe0)                 { extra = 2; low = 0xa0; }
        else if (lead == 0xed)                 { extra = 2; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef) { extra = 2; }
        else if (lead == 0xf0)                 { extra = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3) { extra = 3; }
        else if (lead == 0xf4)                 { extra = 3; high = 0x8f; }
        else                                   return false;

        if (end - p < extra || *p < low || *p > high)
            return false;
        for (int i = 0; i < extra; ++i, ++p)
            if ((*p & 0xc0) != 0x80)
                return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text)
{
    // The raw bytes, measured without decoding them: text read from a file may not be UTF-8.
    const char* raw = text.toRawUTF8();
    const auto numBytes = std::strlen (raw);
    if (! isValidText (raw, numBytes) || ! withinElementLimit (raw, numBytes))
        return {};
    return juce::parseXML (text);
}
} // namespace ParameterXml
