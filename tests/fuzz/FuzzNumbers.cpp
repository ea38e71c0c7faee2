#include "core/ParameterXml.h"

#include "FuzzSupport.h"

// The number forms of the state chunk and the preset files: any attribute text reads without
// harm, and every value written reads back to the same bits.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static ParameterBank bank;
    fuzz::Bytes in (data, size);

    juce::XmlElement element ("Gadgets");
    for (int i = 0; i < ParameterBank::numParameters && ! in.empty(); ++i)
        element.setAttribute (bank.getXmlName (i), in.text (in.byte() % 48));
    ParameterXml::readParameters (element, bank, ParameterBank::numParameters);

    for (int i = 0; i < ParameterBank::numParameters; ++i)
    {
        const float v = bank.values[(size_t) i];
        const auto text = ParameterXml::formatParameter (bank, i);
        fuzz::expect (text.isNotEmpty(), "a value always has a text");
        if (ParameterBank::kindOf (i) != ParameterBank::algo && std::isfinite (v))
            fuzz::expect ((float) text.getDoubleValue() == v, "a written value reads back exactly");
    }

    // Stored values of any bit pattern: the writer never fails and gives every finite one
    // back to the bit.
    while (in.remaining() >= 4)
    {
        const float f = in.anyFloat();
        const auto text = ParameterXml::formatNumber ((double) f);
        fuzz::expect (text.isNotEmpty(), "formatNumber gives text");
        if (std::isfinite (f))
            fuzz::expect ((float) text.getDoubleValue() == f, "formatNumber reads back");
    }
    return 0;
}
