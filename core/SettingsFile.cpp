#include "SettingsFile.h"

#include "ParameterXml.h"
#include "SmallFile.h"

#include <cstring>

namespace SettingsFile
{
bool isReadable (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes > SmallFile::maxDocumentBytes)
        return false;

    // The framework reads a file that starts with either of its binary tags as binary, whatever
    // follows: values that none of the checks below would see, or a compressed stream that can
    // unpack to any size. We only ever write XML.
    if (numBytes >= 4 && (std::memcmp (data, "PROP", 4) == 0 || std::memcmp (data, "CPRP", 4) == 0))
        return false;

    const auto document = ParameterXml::parseDocument (data, numBytes);
    return document != nullptr && document->hasTagName ("PROPERTIES") && ParameterXml::valuesAreSafe (*document);
}

Check checkAndSetAside (const juce::File& file)
{
    if (! file.exists())
        return {};

    if (const auto bytes = SmallFile::read (file, SmallFile::maxDocumentBytes))
        if (isReadable (bytes->getData(), bytes->getSize()))
            return { Outcome::readable, {} };

    // A bounded search: a folder full of earlier damaged copies must not keep the start waiting.
    for (int n = 1; n <= 100; ++n)
    {
        auto name = file.getFileName() + ".damaged";
        if (n > 1)
            name << "-" << n;

        const auto target = file.getSiblingFile (name);
        if (target.exists() || target.isSymbolicLink())
            continue;

        if (file.moveFileTo (target))
            return { Outcome::setAside, target };
        break;
    }
    return { Outcome::unusable, {} };
}

juce::String describe (const Check& check, const juce::File& file)
{
    const auto path = file.getFullPathName();
    switch (check.outcome)
    {
        case Outcome::setAside:
            return "Fretwerk: the settings file " + path + " could not be read; it was moved to "
                   + check.movedTo.getFullPathName() + " and Fretwerk starts with default settings.";
        case Outcome::unusable:
            return "Fretwerk: the settings file " + path + " could not be read, nor moved aside; Fretwerk"
                   " starts with default settings and will not save them.";
        case Outcome::absent:
        case Outcome::readable:
            break;
    }
    return {};
}
} // namespace SettingsFile
