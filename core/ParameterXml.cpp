#include "ParameterXml.h"

#include "NumberText.h"

#include "gadgets/dsp/DspCommon.h"

#include <algorithm>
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

bool hasRefusedMarkup (const char* utf8, size_t numBytes) noexcept
{
    // The XML declaration may open the text, after white space at most; every other "<?"
    // starts a processing instruction.
    size_t start = 0;
    while (start < numBytes && (utf8[start] == ' ' || utf8[start] == '\t' || utf8[start] == '\r' || utf8[start] == '\n'))
        ++start;
    size_t declarationEnd = 0;
    if (numBytes - start >= 5 && std::memcmp (utf8 + start, "<?xml", 5) == 0)
    {
        for (size_t i = start + 5; i + 1 < numBytes; ++i)
            if (utf8[i] == '?' && utf8[i + 1] == '>')
            {
                declarationEnd = i + 2;
                break;
            }
    }

    for (size_t i = declarationEnd; i + 1 < numBytes; ++i)
    {
        if (utf8[i] != '<')
            continue;
        if (utf8[i + 1] == '?')
            return true;

        // "<!" before a letter opens a declaration (DOCTYPE, ENTITY, ELEMENT, ...); comments
        // ("<!--") and character data ("<![CDATA[") stay allowed. Upper and lower case alike,
        // whatever case the framework itself happens to look for.
        if (utf8[i + 1] == '!' && i + 2 < numBytes)
        {
            const char c = utf8[i + 2];
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
                return true;
        }
    }
    return false;
}

bool isSafeText (const char* utf8, size_t numBytes) noexcept
{
    return isValidText (utf8, numBytes) && withinElementLimit (utf8, numBytes) && ! hasRefusedMarkup (utf8, numBytes);
}

namespace
{
void appendUtf8 (std::string& out, juce::uint32 codePoint)
{
    if (codePoint < 0x80)
    {
        out += (char) codePoint;
    }
    else if (codePoint < 0x800)
    {
        out += (char) (0xc0 | (codePoint >> 6));
        out += (char) (0x80 | (codePoint & 0x3f));
    }
    else if (codePoint < 0x10000)
    {
        out += (char) (0xe0 | (codePoint >> 12));
        out += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        out += (char) (0x80 | (codePoint & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (codePoint >> 18));
        out += (char) (0x80 | ((codePoint >> 12) & 0x3f));
        out += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        out += (char) (0x80 | (codePoint & 0x3f));
    }
}

// UTF-16 after its byte-order mark, re-encoded as UTF-8 up to the first zero unit. Lone
// surrogates and a dangling odd byte make the whole text unreadable.
std::optional<std::string> utf16ToUtf8 (const unsigned char* p, size_t numBytes, bool bigEndian)
{
    if (numBytes % 2 != 0)
        return {};

    auto unitAt = [&] (size_t i) -> juce::uint32
    {
        return bigEndian ? (juce::uint32) ((p[i] << 8) | p[i + 1]) : (juce::uint32) ((p[i + 1] << 8) | p[i]);
    };

    std::string out;
    out.reserve (numBytes / 2);
    for (size_t i = 0; i < numBytes; i += 2)
    {
        auto unit = unitAt (i);
        if (unit == 0)
            break;
        if (unit >= 0xdc00 && unit <= 0xdfff)
            return {};
        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            if (i + 2 >= numBytes)
                return {};
            const auto low = unitAt (i + 2);
            if (low < 0xdc00 || low > 0xdfff)
                return {};
            unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }
        appendUtf8 (out, unit);
    }
    return out;
}
} // namespace

std::optional<juce::String> decodeText (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return numBytes == 0 ? std::optional<juce::String> (juce::String()) : std::nullopt;

    const auto* p = static_cast<const unsigned char*> (data);
    if (numBytes >= 2 && ((p[0] == 0xff && p[1] == 0xfe) || (p[0] == 0xfe && p[1] == 0xff)))
    {
        const auto utf8 = utf16ToUtf8 (p + 2, numBytes - 2, p[0] == 0xfe);
        if (! utf8 || ! isValidText (utf8->data(), utf8->size()))
            return {};
        return juce::String::fromUTF8 (utf8->data(), (int) utf8->size());
    }

    if (numBytes >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf)
    {
        p += 3;
        numBytes -= 3;
    }

    const auto* text = reinterpret_cast<const char*> (p);
    if (! isValidText (text, numBytes))
        return {};
    const auto length = (size_t) (std::find (text, text + numBytes, '\0') - text);
    return juce::String::fromUTF8 (text, (int) length);
}

std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text)
{
    // The raw bytes, measured without decoding them: text read from a file may not be UTF-8.
    const char* raw = text.toRawUTF8();
    if (! isSafeText (raw, std::strlen (raw)))
        return {};
    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseDocument (const void* data, size_t numBytes)
{
    if (const auto text = decodeText (data, numBytes))
        return parseDocument (*text);
    return {};
}

bool valuesAreSafe (const juce::XmlElement& element)
{
    auto isSafe = [] (const juce::String& value)
    {
        const char* raw = value.toRawUTF8();
        return isSafeText (raw, std::strlen (raw));
    };

    if (element.isTextElement())
        return isSafe (element.getText());

    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (! isSafe (element.getAttributeValue (i)))
            return false;

    for (const auto* child : element.getChildIterator())
        if (! valuesAreSafe (*child))
            return false;
    return true;
}
} // namespace ParameterXml
