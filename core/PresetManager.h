#pragma once

#include "ParameterBank.h"

#include <juce_core/juce_core.h>

// The preset library: ".pmt" files in category folders below one root folder, which lies
// beside the plug-in library. A preset is addressed by (folder index, file index) into the
// listings below; (-1, -1) is the built-in default. Loading only writes the parameter bank:
// the caller pushes the values into the sound afterwards. Message thread only.
class PresetManager
{
public:
    // Root "Fretwerk/Presets" in the folder of the plug-in library.
    explicit PresetManager (ParameterBank* bankToUse);
    // An explicit root, for tools and tests.
    PresetManager (ParameterBank* bankToUse, const juce::File& root);

    static juce::File getDefaultRootFolder();
    // Where the standalone application keeps its library (~/.config/Fretwerk/Presets on Linux).
    static juce::File getStandaloneRootFolder();
    static constexpr const char* defaultPresetName = "---- default ----";

    juce::File getFolder (int folderIndex) const;
    juce::StringArray getFolderNames() const;
    juce::StringArray getPresetNames (int folderIndex) const;
    juce::File getPresetFile (int folderIndex, int fileIndex) const;
    void findPreset (const juce::File& file, int& folderIndex, int& fileIndex) const;

    // The file a category name and a file name denote, if both are plain names (no
    // separators, no "." or "..") and the file exists in the library; an empty File otherwise.
    // Names arriving from outside (a host's saved state) are resolved only through this.
    juce::File findNamedPreset (const juce::String& folderName, const juce::String& fileName) const;

    void loadPreset (int folderIndex, int fileIndex);
    void loadDefault();
    void nextPreset();
    void previousPreset();

    juce::File getCurrentPresetFile() const  { return currentPreset; }
    juce::String getCurrentPresetName() const;

    // Writes the current values. The text goes to a temporary file beside the target first
    // and replaces it only once complete, so a failed save leaves the old preset intact.
    // Returns false if nothing was written.
    bool savePreset (const juce::File& file) const;

    // The document a preset file holds for the bank's current values.
    static juce::String createPresetText (const ParameterBank& bank);

    // What a preset file's bytes gave when read into a bank.
    enum class ReadResult
    {
        values,              // the counted values were read
        notAPreset,          // not readable text, not well-formed XML, or refused before parsing
        tooManyParameters    // "NumParameters" above 40: nothing read
    };
    // Reads the values a preset document holds (UTF-8, or UTF-16 after its byte-order mark).
    static ReadResult readValues (const juce::MemoryBlock& bytes, ParameterBank& bank);

    juce::File rootFolder;
    juce::File currentPreset;
    ParameterBank* bank = nullptr;

private:
    void createRootIfMissing();

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
