#pragma once

#include <juce_core/juce_core.h>

// The standalone application's settings file, looked at before the framework reads it. The
// framework's reader trusts the file, so a crafted or broken one would take the application
// down on every start until the user found and deleted it by hand. A file that is not what the
// application writes is moved aside instead: the application starts with its defaults, and the
// user still has the file.
namespace SettingsFile
{
// True for a settings document as the application writes it: XML text within
// SmallFile::maxDocumentBytes, with PROPERTIES as its root, that passes ParameterXml's checks
// both as a whole and in every value (the audio device setup is a document of its own, which
// the framework parses again later).
bool isReadable (const void* data, size_t numBytes);

enum class Outcome
{
    absent,     // the first start: nothing to read
    readable,   // kept as it is, for the framework to read
    setAside,   // moved to Check::movedTo
    unusable    // damaged, and it could not be moved: nothing may read it
};

struct Check
{
    Outcome outcome = Outcome::absent;
    juce::File movedTo;
};

// Looks at the file and moves a damaged one (including a folder or anything else that is not
// a regular file) to the sibling "<name>.damaged", or "<name>.damaged-2" and so on when an
// earlier one is still there, so that no damaged copy replaces another.
Check checkAndSetAside (const juce::File& file);

// One line for the user about a damaged file, naming where it went; empty when the file was
// absent or readable.
juce::String describe (const Check& check, const juce::File& file);
} // namespace SettingsFile
