#include "PresetManager.h"

#include "NumberText.h"
#include "ParameterXml.h"
#include "SmallFile.h"

namespace
{
// A child named exactly `name`. getChildFile would treat a leading '~' as the home folder
// and "a/b" as two levels, so a folder called "~Old" would lead out of the library.
juce::File childNamed (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || name.isEmpty())
        return folder;
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name);
}

bool isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".."
        && ! name.containsAnyOf ("/\\") && ! name.containsChar (0);
}
} // namespace

PresetManager::PresetManager (ParameterBank* bankToUse)
    : PresetManager (bankToUse, getDefaultRootFolder())
{
}

PresetManager::PresetManager (ParameterBank* bankToUse, const juce::File& root)
    : rootFolder (root), bank (bankToUse)
{
    createRootIfMissing();
}

juce::File PresetManager::getDefaultRootFolder()
{
    // On every platform we build for this is the plug-in's own library file when running as
    // a plug-in, and the program itself when running standalone or in tests.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
               .getParentDirectory().getChildFile ("Fretwerk").getChildFile ("Presets");
}

juce::File PresetManager::getStandaloneRootFolder()
{
    // The standalone program is itself called "Fretwerk", so no folder of that name can sit
    // beside it: its library lives in the user's settings folder instead.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("Fretwerk").getChildFile ("Presets");
}

void PresetManager::createRootIfMissing()
{
    if (rootFolder == juce::File() || rootFolder.isDirectory())
        return;

    // A folder that cannot be created leaves an empty library; every load then falls back.
    if (rootFolder.createDirectory().wasOk())
        childNamed (rootFolder, "Guitar").createDirectory();
}

juce::File PresetManager::getFolder (int folderIndex) const
{
    if (folderIndex < 0)
        return rootFolder;
    return childNamed (rootFolder, getFolderNames()[folderIndex]);
}

juce::StringArray PresetManager::getFolderNames() const
{
    // The platform's enumeration order, hidden entries included.
    juce::StringArray names;
    if (rootFolder == juce::File())
        return names;

    for (const auto& entry : juce::RangedDirectoryIterator (rootFolder, false, "*", juce::File::findDirectories))
        names.add (entry.getFile().getFileName());
    return names;
}

juce::StringArray PresetManager::getPresetNames (int folderIndex) const
{
    juce::StringArray names;
    const auto folders = getFolderNames();
    if (folderIndex < 0 || folderIndex >= folders.size())
        return names;

    for (const auto& entry : juce::RangedDirectoryIterator (childNamed (rootFolder, folders[folderIndex]), false,
                                                            "*.pmt", juce::File::findFiles))
        names.add (entry.getFile().getFileName());
    return names;
}

juce::File PresetManager::getPresetFile (int folderIndex, int fileIndex) const
{
    if (folderIndex < 0)
        return {};

    const auto names = getPresetNames (folderIndex);
    if (fileIndex < 0 || fileIndex >= names.size())
        return {};

    return childNamed (getFolder (folderIndex), names[fileIndex]);
}

void PresetManager::findPreset (const juce::File& file, int& folderIndex, int& fileIndex) const
{
    folderIndex = -1;
    fileIndex = -1;

    if (file == juce::File() || rootFolder == juce::File())
        return;

    const auto parent = file.getParentDirectory();
    if (parent == rootFolder || parent.getParentDirectory() != rootFolder)
        return;   // the root itself holds no presets, and deeper folders are not categories

    // Names are compared exactly; if one occurs twice the later entry counts.
    const auto folders = getFolderNames();
    for (int i = 0; i < folders.size(); ++i)
        if (folders[i] == parent.getFileName())
            folderIndex = i;
    if (folderIndex < 0)
        return;

    fileIndex = getPresetNames (folderIndex).indexOf (file.getFileName());
}

juce::File PresetManager::findNamedPreset (const juce::String& folderName, const juce::String& fileName) const
{
    if (rootFolder == juce::File() || ! isPlainName (folderName) || ! isPlainName (fileName))
        return {};

    const auto file = childNamed (childNamed (rootFolder, folderName), fileName);
    if (file.getParentDirectory().getParentDirectory() != rootFolder || ! file.existsAsFile())
        return {};

    return file;
}

void PresetManager::loadPreset (int folderIndex, int fileIndex)
{
    if (folderIndex == -1 && fileIndex == -1)
    {
        loadDefault();
        return;
    }

    const auto file = getPresetFile (folderIndex, fileIndex);
    if (file == juce::File() || ! file.existsAsFile())
        return;

    // A device, a pipe or a file far larger than any preset counts as unreadable: reading it
    // could block the host or never end.
    const auto bytes = SmallFile::read (file, SmallFile::maxDocumentBytes);
    if (! bytes)
        return;

    // The file is current even if it turns out not to be a preset, so the selector shows
    // what the user picked.
    currentPreset = file;
    if (bank != nullptr)
        readValues (*bytes, *bank);
}

PresetManager::ReadResult PresetManager::readValues (const juce::MemoryBlock& bytes, ParameterBank& target)
{
    // Checked as bytes: turning broken UTF-8 into a string already decodes past its end.
    const auto xml = ParameterXml::parseDocument (bytes.getData(), bytes.getSize());
    if (xml == nullptr)
        return ReadResult::notAPreset;

    const int count = NumberText::intAttribute (*xml, "NumParameters");
    if (count > ParameterBank::numParameters)
        return ReadResult::tooManyParameters;

    ParameterXml::readParameters (*xml, target, count);
    return ReadResult::values;
}

void PresetManager::loadDefault()
{
    if (bank != nullptr)
        bank->resetToDefaults();
    currentPreset = juce::File();
}

void PresetManager::nextPreset()
{
    int d = -1, k = -1;
    findPreset (currentPreset, d, k);

    if (d >= 0 && k + 1 < getPresetNames (d).size())
    {
        loadPreset (d, k + 1);
        return;
    }

    const int numFolders = getFolderNames().size();
    for (int folder = d + 1; folder < numFolders; ++folder)
    {
        if (! getPresetNames (folder).isEmpty())
        {
            loadPreset (folder, 0);
            return;
        }
    }

    loadPreset (-1, -1);
}

void PresetManager::previousPreset()
{
    int d = -1, k = -1;
    findPreset (currentPreset, d, k);

    if (k >= 1)
    {
        loadPreset (d, k - 1);
        return;
    }

    // From the default the search starts after the last category, otherwise just before d.
    const int start = d < 0 ? getFolderNames().size() - 1 : d - 1;
    for (int folder = start; folder >= 0; --folder)
    {
        const int count = getPresetNames (folder).size();
        if (count > 0)
        {
            loadPreset (folder, count - 1);
            return;
        }
    }

    loadPreset (-1, -1);
}

juce::String PresetManager::getCurrentPresetName() const
{
    if (currentPreset == juce::File())
        return defaultPresetName;

    int d = -1, k = -1;
    findPreset (currentPreset, d, k);
    if (d == -1 && k == -1)
        return defaultPresetName;

    return getPresetNames (d)[k].dropLastCharacters (4);
}

juce::String PresetManager::createPresetText (const ParameterBank& source)
{
    juce::XmlElement element ("Gadgets");
    ParameterXml::writeParameters (element, source);
    // Declaration with UTF-8, attributes wrapped after 60 characters, CR LF line ends: the
    // framework's default document layout.
    return element.toString();
}

bool PresetManager::savePreset (const juce::File& file) const
{
    if (bank == nullptr || file == juce::File())
        return false;

    const auto text = createPresetText (*bank);
    const auto temp = file.getSiblingFile ("." + file.getFileName() + ".saving").getNonexistentSibling (false);

    bool ok = false;
    {
        // A buffer smaller than the text makes write() hand it to the system at once, so a
        // short write is seen here instead of being lost in a later flush.
        juce::FileOutputStream out (temp, 16);
        if (out.openedOk())
        {
            ok = out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
            out.flush();
            ok = ok && out.getStatus().wasOk();
        }
    }

    // Renaming over the old file is atomic: readers see the old preset or the new one.
    ok = ok && temp.replaceFileIn (file);
    if (! ok)
        temp.deleteFile();
    return ok;
}
