#include "FactoryLibrary.h"

#include "PresetManager.h"

#include <filesystem>

namespace FactoryLibrary
{
namespace
{
namespace fs = std::filesystem;

fs::path pathOf (const juce::File& file)
{
    return fs::u8path (file.getFullPathName().toStdString());
}

// Anything under the name counts as taken, a link to nowhere included.
bool isTaken (const juce::File& file)
{
    std::error_code error;
    return fs::symlink_status (pathOf (file), error).type() != fs::file_type::not_found;
}

enum class Written { yes, nameTaken, failed };

// The whole file is written under a hidden name beside its place, then linked to its own
// name, which fails if that name is taken by then: a reader never sees half a preset, and
// nothing that is there is replaced. Where the file system has no links, a plain rename takes
// their place, after one more look.
Written writeIfAbsent (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (isTaken (file))
        return Written::nameTaken;

    const auto temp = file.getSiblingFile ("." + file.getFileName() + ".writing").getNonexistentSibling (false);
    if (! temp.replaceWithData (bytes.getData(), bytes.getSize()))
    {
        temp.deleteFile();
        return Written::failed;
    }

    std::error_code error;
    fs::create_hard_link (pathOf (temp), pathOf (file), error);
    auto result = error ? Written::failed : Written::yes;
    if (error == std::errc::file_exists)
        result = Written::nameTaken;
    else if (error && ! isTaken (file) && temp.moveFileTo (file))
        return Written::yes;

    temp.deleteFile();
    return result;
}
} // namespace

std::vector<Preset> unpack (const void* zipData, size_t numBytes)
{
    std::vector<Preset> presets;
    juce::ZipFile zip (new juce::MemoryInputStream (zipData, numBytes, false), true);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto category = entry->filename.upToFirstOccurrenceOf ("/", false, false);
        const auto fileName = entry->filename.fromFirstOccurrenceOf ("/", false, false);
        if (entry->isSymbolicLink || ! PresetManager::isPlainName (category) || ! PresetManager::isPlainName (fileName)
            || ! fileName.endsWith (".pmt"))
            continue;

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (in == nullptr)
            continue;
        Preset preset { category, fileName, {} };
        in->readIntoMemoryBlock (preset.bytes);
        presets.push_back (std::move (preset));
    }
    return presets;
}

Outcome fillIfEmpty (const juce::File& root, const std::vector<Preset>& presets)
{
    Outcome outcome;
    // The library as its menus list it. Looking makes the root if it is missing.
    outcome.libraryHadPresets = ! PresetManager (nullptr, root).getProgramOrder().isEmpty();
    if (outcome.libraryHadPresets)
        return outcome;

    for (const auto& preset : presets)
    {
        const auto folder = PresetManager::childNamed (root, preset.category);
        folder.createDirectory();
        switch (writeIfAbsent (PresetManager::childNamed (folder, preset.fileName), preset.bytes))
        {
            case Written::yes:        ++outcome.written; break;
            case Written::nameTaken:  ++outcome.alreadyThere; break;
            case Written::failed:     outcome.failures.add (preset.category + "/" + preset.fileName); break;
        }
    }
    return outcome;
}

juce::String describe (const Outcome& outcome, const juce::File& root)
{
    if (outcome.failures.isEmpty())
        return {};

    const auto total = outcome.written + outcome.alreadyThere + outcome.failures.size();
    return "Fretwerk: " + juce::String (outcome.failures.size()) + " of the " + juce::String (total)
           + " factory presets could not be written into " + root.getFullPathName() + " (the first: "
           + outcome.failures[0] + "); the preset menu lacks them.";
}
} // namespace FactoryLibrary
