#pragma once

#include "ParameterBank.h"

#include <juce_core/juce_core.h>

#include <optional>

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

// True if the text holds markup that nothing we write uses and that the framework's reader
// cannot take safely, so that such text is refused before the framework sees it:
// - a declaration of a document type or an entity: the reader expands entities recursively,
//   and an entity that names an undefined one exhausts the stack;
// - a processing instruction other than the XML declaration at the start: inside an element
//   and followed by text, the reader steps back before it for ever.
bool hasRefusedMarkup (const char* utf8, size_t numBytes) noexcept;

// All three checks above: text that the framework's reader may be given.
bool isSafeText (const char* utf8, size_t numBytes) noexcept;

// A file's bytes as text: UTF-8 (a leading byte-order mark is dropped) or UTF-16 of either
// byte order when it starts with its byte-order mark, as text editors save. Anything else that
// is not well-formed UTF-8 up to its first zero byte gives nothing.
std::optional<juce::String> decodeText (const void* data, size_t numBytes);

// juce::parseXML for text that is well-formed UTF-8, passes the element limit and holds no
// refused markup; nullptr otherwise.
std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text);

// decodeText, then parseDocument.
std::unique_ptr<juce::XmlElement> parseDocument (const void* data, size_t numBytes);

// True if every attribute and text of the element and its children, read as a document of its
// own, would pass parseDocument's checks. Settings files keep whole XML documents in their
// values; the framework parses those again later, so they are checked before it does.
bool valuesAreSafe (const juce::XmlElement& element);
} // namespace ParameterXml
