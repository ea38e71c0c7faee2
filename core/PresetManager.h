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
    // Root "Fretwerk/Presets" in the folder of the plug-in library, with the user's own
    // library laid over it.
    explicit PresetManager (ParameterBank* bankToUse);
    // Explicit roots, for the standalone program, tools and tests. Without a user root there
    // is only the one library.
    PresetManager (ParameterBank* bankToUse, const juce::File& root, const juce::File& userRoot = {});

    // "Fretwerk/Presets" beside the running library or program.
    static juce::File getLibraryRootFolder();
    // What the processor uses: the library root, or the folders a tool or test set instead.
    static juce::File getDefaultRootFolder();
    static juce::File getDefaultUserRootFolder();
    // The user's own library (~/.config/Fretwerk/Presets on Linux). The standalone program
    // keeps all its presets there, since the program itself is called "Fretwerk" and no
    // folder of that name can sit beside it; the plug-ins save there when the folder beside
    // them is not writable (a system-wide install).
    static juce::File getUserRootFolder();
    // Points getDefaultRootFolder and getDefaultUserRootFolder elsewhere. For programs that
    // are no plug-in library: tests, which must leave nothing beside their executable nor
    // read the user's presets, and the renderer, which may be installed in a system folder.
    static void setDefaultRootFolders (const juce::File& root, const juce::File& userRoot);
    static constexpr const char* defaultPresetName = "---- default ----";

    // Categories and presets of both libraries: the factory library's own in the platform's
    // order, then those only the user's library has. A user's preset with the same category
    // and file name as a factory one takes its place.
    juce::File getFolder (int folderIndex) const;
    juce::StringArray getFolderNames() const;
    juce::StringArray getPresetNames (int folderIndex) const;
    juce::File getPresetFile (int folderIndex, int fileIndex) const;
    void findPreset (const juce::File& file, int& folderIndex, int& fileIndex) const;

    // Every preset of both libraries in the order MIDI program numbers count them: the
    // categories, then the presets of each, sorted by name without regard to case (and then
    // with it), so that a number means the same preset on every machine, whatever order the
    // file system lists them in. The menus keep the listing order above.
    juce::Array<juce::File> getProgramOrder() const;

    // The file a category name and a file name denote, if both are plain names (no
    // separators, no "." or "..") and the file exists in the library; an empty File otherwise.
    // Names arriving from outside (a host's saved state) are resolved only through this.
    juce::File findNamedPreset (const juce::String& folderName, const juce::String& fileName) const;
    // A name that stands for one entry of a folder: not empty, not "." or "..", no separators.
    static bool isPlainName (const juce::String& name);
    // The child named exactly `name`. getChildFile would take a leading '~' for the home
    // folder and "a/b" for two levels, so a folder called "~Old" would lead out of the library.
    static juce::File childNamed (const juce::File& folder, const juce::String& name);
    // The file preset `name` (".pmt" added when missing) of category `category` has in the
    // library at `root`, whether or not it exists yet; an empty File if either is not a plain
    // name, so that a name from the command line cannot lead out of the library.
    static juce::File presetFileIn (const juce::File& root, const juce::String& category, const juce::String& name);

    // Where new presets of a category are saved: the library root when it can be written,
    // otherwise the user's library, whose category folder is then created. Index -1 gives
    // the root itself.
    juce::File getSaveFolder (int folderIndex) const;
    // The roots a saved preset may live in to be part of the library.
    bool isInLibrary (const juce::File& file) const;

    void loadPreset (int folderIndex, int fileIndex);
    // A preset by its file, which must be one of the library's (getPresetFile,
    // getProgramOrder); false if it is not, and then nothing changes.
    bool loadPreset (const juce::File& file);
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
    // The same for a document already parsed (through ParameterXml::parseDocument).
    static ReadResult readValues (const juce::XmlElement& document, ParameterBank& bank);

    juce::File rootFolder;
    juce::File userFolder;      // empty when there is only one library
    juce::File currentPreset;
    ParameterBank* bank = nullptr;

private:
    void createRootIfMissing();
    bool isLibraryRoot (const juce::File& folder) const;
    // The presets of one category in both libraries, by its name.
    juce::StringArray presetNamesIn (const juce::String& category) const;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
