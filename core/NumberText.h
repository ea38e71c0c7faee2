#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

// Numbers read from the attribute texts of state chunks and preset files.
//
// Well-formed numbers read exactly as the framework's String::getIntValue and getDoubleValue
// have always read them, so saved projects and presets keep their sound to the bit. Unlike
// those, these readers are defined for every text: the framework's exponent arithmetic
// overflows an int on long digit runs (undefined behaviour a crafted chunk could reach), and
// its integers wrap round past the int range. Only ASCII is looked at, whatever the host's
// locale.
namespace NumberText
{
// Optional ASCII white space and one sign, then decimal digits up to the first other
// character; nothing parsable gives 0. Values beyond the int range saturate at its ends
// instead of wrapping round (where "4294967336" used to come out as 40), so they stay out of
// range for every rule that checks one.
int parseInt (std::string_view text) noexcept;
int parseInt (const juce::String& text) noexcept;

// Optional ASCII white space and one sign, then "nan" or "inf" (any case; nan ignores the
// sign), or digits with at most one '.' and an optional exponent. The first 18 significant
// digits count, as they always did. Beyond the framework's reading:
// - a mantissa of zeros is a zero of its sign at any exponent ("-0" is -0.0, so every value
//   written reads back to the bit, and "0e400" is 0, not infinity);
// - exponents of any length give infinity or zero of the right sign;
// - more integer digits than a double can hold give infinity.
double parseDouble (std::string_view text) noexcept;
double parseDouble (const juce::String& text) noexcept;

// An attribute's value read as above; an absent attribute reads as 0.
int intAttribute (const juce::XmlElement& element, juce::StringRef name) noexcept;
double doubleAttribute (const juce::XmlElement& element, juce::StringRef name) noexcept;
} // namespace NumberText
