#pragma once

#include "ParameterBank.h"

#include <juce_core/juce_core.h>

// The forty parameters as XML attributes, shared by the host state chunk and the preset
// files so that both always write and read the same text for the same value.
namespace ParameterXml
{
// General notation with 20 significant digits and '.' as the decimal point whatever the
// host's locale: enough digits that every float reads back to the same bits.
juce::String formatNumber (double value);

// An ALGO parameter as its gadget index, every other one as its normalised value.
juce::String formatParameter (const ParameterBank& bank, int index);

// "NumParameters" = "40", then one attribute per parameter in index order.
void writeParameters (juce::XmlElement& element, const ParameterBank& bank);

// Reads the first count parameters; an absent attribute counts as 0.
void readParameters (const juce::XmlElement& element, ParameterBank& bank, int count);

// False for text holding more elements than any chunk or preset plausibly can. The framework's
// XML reader descends recursively, so a crafted file with a few hundred thousand nested
// elements would exhaust the stack and take the host down; such text is treated as unreadable.
bool withinElementLimit (const char* utf8, size_t numBytes) noexcept;
constexpr int maxElements = 1000;

// False unless the bytes up to the first zero byte are well-formed UTF-8. The framework's
// strings decode without checking, and a broken sequence makes them read past the end of the
// text.
bool isValidText (const char* utf8, size_t numBytes) noexcept;

// juce::parseXML for valid UTF-8 text that passes the element limit, nullptr otherwise.
std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text);
} // namespace ParameterXml
