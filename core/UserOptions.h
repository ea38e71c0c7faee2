#pragma once

#include <juce_core/juce_core.h>

// Choices a user makes once for every instance and every project: they live in a small file of
// their own beside the user's preset library (~/.config/Fretwerk/Fretwerk.options on Linux),
// never in a host's project. The file is plain text, one "name = value" per line; unknown
// names are kept when it is written again, so an older version does not erase a newer one's
// choices. Message thread only.
struct UserOptions
{
    // MIDI Program Change n loads the n-th preset of the library (PresetManager::getProgramOrder).
    bool programChangeSwitchesPresets = false;

    // The editor's size in percent of its designed size: one of zoomChoices.
    int zoomPercent = 100;
    static constexpr int zoomChoices[] = { 100, 150, 200 };

    // The options file: beside the user root of the preset library, so that tests and tools
    // that point the library elsewhere never read or write the user's own choices.
    static juce::File getFile();

    // What the file says; the defaults where it is missing, unreadable or silent on a choice.
    static UserOptions load();
    static UserOptions readText (const juce::String& text);

    // Writes every choice, keeping the lines of names this version does not know. The text
    // replaces the file only once complete. False if it could not be written.
    bool save() const;
    juce::String writeText (const juce::String& previousText) const;
};
