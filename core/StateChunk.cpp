#include "StateChunk.h"

#include "NumberText.h"
#include "ParameterXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstring>

namespace StateChunk
{
void write (const ParameterBank& bank, const juce::File& currentPreset, juce::MemoryBlock& dest)
{
    juce::XmlElement element ("Fretwerk");
    ParameterXml::writeParameters (element, bank);

    for (int i = 0; i < ParameterBank::numParameters; ++i)
        element.setAttribute (bank.getXmlName (i) + "CC", juce::String (bank.getControllerAssignment (i)));

    if (currentPreset != juce::File())
    {
        element.setAttribute ("PresetFolder", currentPreset.getParentDirectory().getFileName());
        element.setAttribute ("PresetFilename", currentPreset.getFileName());
    }

    // The framework's own wrapper puts an XML declaration in front of the element; saved
    // projects carry the bare element, so the wrapping is done here.
    dest.reset();
    {
        juce::MemoryOutputStream out (dest, false);
        out.writeInt ((int) magicNumber);
        out.writeInt (0);
        element.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        out.writeByte (0);
    }

    // The length excludes the eight header bytes and the closing zero.
    const auto textLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (dest.getSize() - 9));
    dest.copyFrom (&textLength, 4, sizeof (textLength));
}

bool read (const void* data, int sizeInBytes, ParameterBank& bank, PresetManager& presets)
{
    // The whole chunk is at least the text the framework will parse from it.
    if (data == nullptr)
        return false;
    if (sizeInBytes > 8)
    {
        // Exactly the bytes the framework will decode: the length field, cut to what arrived.
        const auto* bytes = static_cast<const char*> (data);
        juce::uint32 declared = 0;
        std::memcpy (&declared, bytes + 4, sizeof (declared));
        declared = juce::ByteOrder::swapIfBigEndian (declared);
        const auto textBytes = std::min ((size_t) sizeInBytes - 8, (size_t) declared);
        const auto end = std::find (bytes + 8, bytes + 8 + textBytes, '\0');
        if (! ParameterXml::isSafeText (bytes + 8, (size_t) (end - (bytes + 8))))
            return false;
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return false;

    const auto folder = xml->getStringAttribute ("PresetFolder");
    if (folder.isNotEmpty())
    {
        // Only a preset inside the library is ever looked at, whatever the chunk says.
        const auto file = presets.findNamedPreset (folder, xml->getStringAttribute ("PresetFilename"));
        if (file != juce::File())
        {
            int folderIndex = -1, fileIndex = -1;
            presets.findPreset (file, folderIndex, fileIndex);
            presets.loadPreset (folderIndex, fileIndex);
        }
    }
    else
    {
        presets.loadDefault();
    }

    // The chunk's own values win over those of the preset it names.
    if (! xml->hasAttribute ("NumParameters") || NumberText::intAttribute (*xml, "NumParameters") != ParameterBank::numParameters)
        return true;

    ParameterXml::readParameters (*xml, bank, ParameterBank::numParameters);

    for (int i = 0; i < ParameterBank::numParameters; ++i)
    {
        const int cc = NumberText::intAttribute (*xml, bank.getXmlName (i) + "CC");
        // A number no MIDI controller can send is kept as "none" rather than as a stale mark.
        bank.setControllerAssignment (i, (cc >= -1 && cc <= 127) ? cc : -1);
    }
    return true;
}
} // namespace StateChunk
