/*
 * Reads and writes the options file as lines of "name = value". load and save both reach the file
 * through getFile, which is empty when there is no preset root. Reading accepts at most 16 KB of
 * valid UTF-8 text, and anything else counts as empty text. Saving reads the current file first,
 * so that lines it does not know survive the rewrite.
 */
#include "UserOptions.h"

#include "PresetManager.h"
#include "SmallFile.h"

namespace
{
constexpr const char* programChangeName = "program-change-switches-presets";
constexpr const char* zoomName = "zoom";

// A few lines of text; anything larger is not ours.
constexpr size_t maxOptionsBytes = 16 * 1024;

// A line without "=" is its own name, and valueOf then gives an empty value, so a bare "zoom"
// changes nothing.
juce::String nameOf (const juce::String& line)
{
    return line.upToFirstOccurrenceOf ("=", false, false).trim();
}

juce::String valueOf (const juce::String& line)
{
    return line.fromFirstOccurrenceOf ("=", false, false).trim();
}

juce::String readFile (const juce::File& file)
{
    const auto bytes = SmallFile::read (file, maxOptionsBytes);
    // A file that is too large, or not valid UTF-8, reads as empty text, which gives the defaults.
    if (! bytes || ! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes->getData()), (int) bytes->getSize()))
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (bytes->getData()), (int) bytes->getSize());
}
} // namespace

juce::File UserOptions::getFile()
{
    const auto presets = PresetManager::getDefaultUserRootFolder();
    return presets == juce::File() ? juce::File() : presets.getParentDirectory().getChildFile ("Fretwerk.options");
}

UserOptions UserOptions::load()
{
    const auto file = getFile();
    return file == juce::File() ? UserOptions() : readText (readFile (file));
}

UserOptions UserOptions::readText (const juce::String& text)
{
    UserOptions options;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // Any value other than "on" means off; when a name is repeated, the last line wins.
        if (nameOf (line) == programChangeName)
            options.programChangeSwitchesPresets = valueOf (line) == "on";
        // A value outside zoomChoices, for example "zoom = 175", keeps the earlier value.
        if (nameOf (line) == zoomName)
            for (const int zoom : zoomChoices)
                if (valueOf (line) == juce::String (zoom))
                    options.zoomPercent = zoom;
    }
    return options;
}

juce::String UserOptions::writeText (const juce::String& previousText) const
{
    juce::StringArray lines;
    // Blank lines and earlier lines of both known names are dropped, so each known name appears
    // once, after the unknown lines.
    for (const auto& line : juce::StringArray::fromLines (previousText))
        if (line.trim().isNotEmpty() && nameOf (line) != programChangeName && nameOf (line) != zoomName)
            lines.add (line);

    lines.add (juce::String (programChangeName) + " = " + (programChangeSwitchesPresets ? "on" : "off"));
    lines.add (juce::String (zoomName) + " = " + juce::String (zoomPercent));
    return lines.joinIntoString ("\n") + "\n";
}

bool UserOptions::save() const
{
    const auto file = getFile();
    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;
    // replaceWithText writes a temporary file beside the target and moves it into place.
    return file.replaceWithText (writeText (readFile (file)), false, false, "\n");
}
