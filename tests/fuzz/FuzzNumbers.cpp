#include "core/NumberText.h"
#include "core/ParameterXml.h"

#include "FuzzSupport.h"

#include <string_view>

namespace
{
// The framework's own readers overflow an int on exponents of ten or more digits, so they are
// only asked about texts without such a run.
bool frameworkCanRead (std::string_view text)
{
    int run = 0;
    for (const char c : text)
    {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run >= 10)
            return false;
    }
    return true;
}

// A mantissa of digits that are all zeros, after white space and one sign: the one form our
// reader gives a different (signed zero) value for than the framework did.
bool zeroMantissa (std::string_view text, bool& negative)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13)))
        ++i;
    negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;

    bool digits = false, point = false;
    for (; i < text.size(); ++i)
    {
        if (text[i] == '0')
            digits = true;
        else if (text[i] == '.' && ! point)
            point = true;
        else if (text[i] >= '1' && text[i] <= '9')
            return false;
        else
            break;
    }
    return digits;
}

void compareWithFramework (const juce::String& text)
{
    // Text that is not strictly UTF-8 (an overlong space, say) never reaches the readers:
    // the chunk and the preset loader refuse it whole.
    const std::string_view raw (text.toRawUTF8());
    if (! frameworkCanRead (raw) || ! ParameterXml::isValidText (raw.data(), raw.size()))
        return;

    fuzz::expect (NumberText::parseInt (text) == text.getIntValue(), "an integer reads as the framework read it");

    const double ours = NumberText::parseDouble (text), theirs = text.getDoubleValue();
    bool negative = false;
    if (zeroMantissa (raw, negative))
        fuzz::expect (ours == 0.0 && std::signbit (ours) == negative, "zeros read as zeros of their sign");
    else if (std::isnan (theirs))
        fuzz::expect (std::isnan (ours), "not-a-number reads as before");
    else if (std::memcmp (&ours, &theirs, sizeof (ours)) != 0)
    {
        fprintf (stderr, "'%s': %.17g, the framework %.17g\n", raw.data(), ours, theirs);
        fuzz::expect (false, "a number reads as the framework read it");
    }
}
} // namespace

// The number forms of the state chunk and the preset files: any attribute text reads without
// harm and as it always did, and every value written reads back to the same bits.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static ParameterBank bank;

    // Any bytes at all, not only UTF-8, reach the readers through a file or a chunk.
    const std::string_view everything (reinterpret_cast<const char*> (data), size);
    NumberText::parseInt (everything);
    NumberText::parseDouble (everything);

    fuzz::Bytes in (data, size);

    juce::XmlElement element ("Gadgets");
    for (int i = 0; i < ParameterBank::numParameters && ! in.empty(); ++i)
    {
        const auto text = in.text (in.byte() % 48);
        compareWithFramework (text);
        element.setAttribute (bank.getXmlName (i), text);
    }
    ParameterXml::readParameters (element, bank, ParameterBank::numParameters);

    for (int i = 0; i < ParameterBank::numParameters; ++i)
    {
        const float v = bank.values[(size_t) i];
        const auto text = ParameterXml::formatParameter (bank, i);
        fuzz::expect (text.isNotEmpty(), "a value always has a text");
        if (ParameterBank::kindOf (i) != ParameterBank::algo && std::isfinite (v))
        {
            const float back = (float) NumberText::parseDouble (text);
            fuzz::expect (std::memcmp (&back, &v, sizeof (v)) == 0, "a written value reads back to the bit");
        }
    }

    // Stored values of any bit pattern: the writer never fails and gives every finite one
    // back to the bit.
    while (in.remaining() >= 4)
    {
        const float f = in.anyFloat();
        const auto text = ParameterXml::formatNumber ((double) f);
        fuzz::expect (text.isNotEmpty(), "formatNumber gives text");
        if (std::isfinite (f))
        {
            const float back = (float) NumberText::parseDouble (text);
            fuzz::expect (std::memcmp (&back, &f, sizeof (f)) == 0, "formatNumber reads back to the bit");
        }
    }
    return 0;
}
