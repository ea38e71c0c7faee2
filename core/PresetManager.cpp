#include "PresetManager.h"

#include "NumberText.h"
#include "ParameterXml.h"
#include "SmallFile.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace
{
struct DefaultRoots
{
    bool set = false;
    juce::File root, userRoot;
};

DefaultRoots& defaultRoots()
{
    static DefaultRoots roots;
    return roots;
}

juce::StringArray subfolderNames (const juce::File& root)
{
    // The platform's enumeration order, hidden entries included.
    juce::StringArray names;
    if (root != juce::File() && root.isDirectory())
        for (const auto& entry : juce::RangedDirectoryIterator (root, false, "*", juce::File::findDirectories))
            names.add (entry.getFile().getFileName());
    return names;
}

juce::StringArray presetFileNames (const juce::File& folder)
{
    juce::StringArray names;
    if (folder.isDirectory())
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.pmt", juce::File::findFiles))
            names.add (entry.getFile().getFileName());
    return names;
}

// The names of the second list that the first does not hold yet, appended to it.
void appendMissing (juce::StringArray& names, const juce::StringArray& more)
{
    for (const auto& name : more)
        if (! names.contains (name))
            names.add (name);
}

// Writing a probe file is the only answer every platform gives truthfully: permission bits
// say nothing about a read-only mount, and the administrator would pass any access check.
bool canWriteInto (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;
    const auto probe = folder.getNonexistentChildFile (".fretwerk-write-test", ".tmp", false);
    if (! probe.create().wasOk())
        return false;
    probe.deleteFile();
    return true;
}
} // namespace

PresetManager::PresetManager (ParameterBank* bankToUse)
    : PresetManager (bankToUse, getDefaultRootFolder(), getDefaultUserRootFolder())
{
}

PresetManager::PresetManager (ParameterBank* bankToUse, const juce::File& root, const juce::File& userRoot)
    : rootFolder (root), userFolder (userRoot == root ? juce::File() : userRoot), bank (bankToUse)
{
    createRootIfMissing();
}

juce::File PresetManager::getLibraryRootFolder()
{
    // On every platform we build for this is the plug-in's own library file when running as
    // a plug-in, and the program itself when running standalone or in tests.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
               .getParentDirectory().getChildFile ("Fretwerk").getChildFile ("Presets");
}

juce::File PresetManager::getDefaultRootFolder()
{
    return defaultRoots().set ? defaultRoots().root : getLibraryRootFolder();
}

juce::File PresetManager::getDefaultUserRootFolder()
{
    return defaultRoots().set ? defaultRoots().userRoot : getUserRootFolder();
}

void PresetManager::setDefaultRootFolders (const juce::File& root, const juce::File& userRoot)
{
    defaultRoots() = { true, root, userRoot };
}

juce::File PresetManager::getUserRootFolder()
{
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

bool PresetManager::isLibraryRoot (const juce::File& folder) const
{
    return folder != juce::File() && (folder == rootFolder || (userFolder != juce::File() && folder == userFolder));
}

juce::File PresetManager::getFolder (int folderIndex) const
{
    if (folderIndex < 0)
        return rootFolder;

    const auto name = getFolderNames()[folderIndex];
    const auto factory = childNamed (rootFolder, name);
    if (userFolder == juce::File() || name.isEmpty() || factory.isDirectory())
        return factory;
    return childNamed (userFolder, name);
}

juce::StringArray PresetManager::getFolderNames() const
{
    auto names = subfolderNames (rootFolder);
    if (userFolder != juce::File())
        appendMissing (names, subfolderNames (userFolder));
    return names;
}

juce::StringArray PresetManager::getPresetNames (int folderIndex) const
{
    const auto folders = getFolderNames();
    if (folderIndex < 0 || folderIndex >= folders.size())
        return {};
    return presetNamesIn (folders[folderIndex]);
}

juce::StringArray PresetManager::presetNamesIn (const juce::String& category) const
{
    if (rootFolder == juce::File())
        return {};

    auto names = presetFileNames (childNamed (rootFolder, category));
    if (userFolder != juce::File())
        appendMissing (names, presetFileNames (childNamed (userFolder, category)));
    return names;
}

juce::File PresetManager::getPresetFile (int folderIndex, int fileIndex) const
{
    if (folderIndex < 0)
        return {};

    const auto category = getFolderNames()[folderIndex];
    const auto names = category.isEmpty() ? juce::StringArray() : presetNamesIn (category);
    if (fileIndex < 0 || fileIndex >= names.size())
        return {};

    if (userFolder != juce::File())
    {
        const auto own = childNamed (childNamed (userFolder, category), names[fileIndex]);
        if (own.existsAsFile())
            return own;
    }
    return childNamed (childNamed (rootFolder, category), names[fileIndex]);
}

void PresetManager::findPreset (const juce::File& file, int& folderIndex, int& fileIndex) const
{
    folderIndex = -1;
    fileIndex = -1;

    if (file == juce::File() || rootFolder == juce::File())
        return;

    const auto parent = file.getParentDirectory();
    if (isLibraryRoot (parent) || ! isLibraryRoot (parent.getParentDirectory()))
        return;   // a root itself holds no presets, and deeper folders are not categories

    // Names are compared exactly; if one occurs twice the later entry counts.
    const auto folders = getFolderNames();
    for (int i = 0; i < folders.size(); ++i)
        if (folders[i] == parent.getFileName())
            folderIndex = i;
    if (folderIndex < 0)
        return;

    fileIndex = getPresetNames (folderIndex).indexOf (file.getFileName());
}

bool PresetManager::isInLibrary (const juce::File& file) const
{
    const auto parent = file.getParentDirectory();
    return file != juce::File() && ! isLibraryRoot (parent) && isLibraryRoot (parent.getParentDirectory());
}

juce::File PresetManager::getSaveFolder (int folderIndex) const
{
    const bool toUser = userFolder != juce::File() && ! canWriteInto (rootFolder);
    const auto base = toUser ? userFolder : rootFolder;
    const auto name = folderIndex < 0 ? juce::String() : getFolderNames()[folderIndex];
    const auto folder = name.isEmpty() ? base : childNamed (base, name);
    if (toUser)
        folder.createDirectory();
    return folder;
}

juce::File PresetManager::childNamed (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || name.isEmpty())
        return folder;
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name);
}

bool PresetManager::isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".."
        && ! name.containsAnyOf ("/\\") && ! name.containsChar (0);
}

juce::File PresetManager::findNamedPreset (const juce::String& folderName, const juce::String& fileName) const
{
    if (rootFolder == juce::File() || ! isPlainName (folderName) || ! isPlainName (fileName))
        return {};

    // The user's own copy first, as getPresetFile would give it.
    for (const auto& root : { userFolder, rootFolder })
    {
        if (root == juce::File())
            continue;
        const auto file = childNamed (childNamed (root, folderName), fileName);
        if (file.getParentDirectory().getParentDirectory() == root && file.existsAsFile())
            return file;
    }
    return {};
}

juce::File PresetManager::presetFileIn (const juce::File& root, const juce::String& category, const juce::String& name)
{
    const auto fileName = name.endsWithIgnoreCase (".pmt") ? name : name + ".pmt";
    if (root == juce::File() || ! isPlainName (category) || ! isPlainName (name) || fileName == ".pmt")
        return {};
    return childNamed (childNamed (root, category), fileName);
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

    // A device or a pipe counts as unreadable: reading it could block the host or never end.
    if (! SmallFile::isRegular (file) || ! file.hasReadAccess())
        return;

    // The file is current even if it turns out not to be a preset, so the selector shows
    // what the user picked. One far larger than any preset is not read at all.
    const auto bytes = SmallFile::read (file, SmallFile::maxDocumentBytes);
    currentPreset = file;
    if (bytes && bank != nullptr)
        readValues (*bytes, *bank);
}

bool PresetManager::loadPreset (const juce::File& file)
{
    int folderIndex = -1, fileIndex = -1;
    findPreset (file, folderIndex, fileIndex);
    if (fileIndex < 0)
        return false;
    loadPreset (folderIndex, fileIndex);
    return true;
}

juce::Array<juce::File> PresetManager::getProgramOrder() const
{
    const auto before = [] (const juce::String& a, const juce::String& b)
    {
        const int folded = a.compareIgnoreCase (b);
        return folded != 0 ? folded < 0 : a.compare (b) < 0;
    };
    const auto byName = [&] (const juce::StringArray& names, auto nameOf)
    {
        std::vector<int> order ((size_t) names.size());
        std::iota (order.begin(), order.end(), 0);
        std::sort (order.begin(), order.end(), [&] (int a, int b) { return before (nameOf (names[a]), nameOf (names[b])); });
        return order;
    };
    const auto asIs = [] (const juce::String& name) { return name; };
    const auto withoutExtension = [] (const juce::String& name) { return name.upToLastOccurrenceOf (".", false, false); };

    juce::Array<juce::File> files;
    const auto folders = getFolderNames();
    for (const int folder : byName (folders, asIs))
    {
        const auto names = getPresetNames (folder);
        for (const int file : byName (names, withoutExtension))
            files.add (getPresetFile (folder, file));
    }
    return files;
}

PresetManager::ReadResult PresetManager::readValues (const juce::MemoryBlock& bytes, ParameterBank& target)
{
    // Checked as bytes: turning broken UTF-8 into a string already decodes past its end.
    const auto xml = ParameterXml::parseDocument (bytes.getData(), bytes.getSize());
    return xml != nullptr ? readValues (*xml, target) : ReadResult::notAPreset;
}

PresetManager::ReadResult PresetManager::readValues (const juce::XmlElement& document, ParameterBank& target)
{
    const int count = NumberText::intAttribute (document, "NumParameters");
    if (count > ParameterBank::numParameters)
        return ReadResult::tooManyParameters;

    ParameterXml::readParameters (document, target, count);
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
