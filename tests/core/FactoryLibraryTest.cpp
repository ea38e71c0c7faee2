#include "core/FactoryLibrary.h"
#include "core/PresetManager.h"
#include "support/TempFolder.h"

#include "StandaloneResources.h"

#include <gtest/gtest.h>

namespace
{
const juce::File sourceLibrary { FRETWERK_FACTORY_PRESETS };

std::vector<FactoryLibrary::Preset> carriedPresets()
{
    return FactoryLibrary::unpack (StandaloneResources::FactoryPresets_zip, (size_t) StandaloneResources::FactoryPresets_zipSize);
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

juce::String relativePath (const FactoryLibrary::Preset& p)  { return p.category + "/" + p.fileName; }
} // namespace

// The program carries the source tree's library, every preset in its category, byte for byte.
TEST (FactoryLibrary, ArchiveHoldsTheSourceTreesLibrary)
{
    const auto presets = carriedPresets();
    const auto sourceFiles = sourceLibrary.findChildFiles (juce::File::findFiles, true, "*.pmt");
    EXPECT_EQ (presets.size(), 27u);
    EXPECT_EQ ((int) presets.size(), sourceFiles.size());
    for (const auto& preset : presets)
        EXPECT_EQ (preset.bytes, bytesOf (sourceLibrary.getChildFile (relativePath (preset)))) << relativePath (preset);
}

// Only "<Category>/<Name>.pmt" entries with plain names count: nothing may lead out of the
// library or below a category.
TEST (FactoryLibrary, UnpackTakesOnlyPresetsInACategory)
{
    // A date the format can hold: it counts years from 1980, and the framework's writer
    // shifts a negative count for an earlier one.
    const juce::Time written (2024, 0, 1, 12, 0);
    juce::ZipFile::Builder builder;
    for (const auto* name : { "Guitar/Good.pmt", "../Outside.pmt", "Guitar/../../Up.pmt", "Top.pmt", "A/B/Deep.pmt",
                              "Guitar/notes.txt", "/Absolute.pmt", "Guitar/" })
        builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock ("<Gadgets/>", 10), true), 9, name, written);
    juce::MemoryOutputStream zip;
    ASSERT_TRUE (builder.writeToStream (zip, nullptr));

    const auto presets = FactoryLibrary::unpack (zip.getData(), zip.getDataSize());
    ASSERT_EQ (presets.size(), 1u);
    EXPECT_EQ (relativePath (presets[0]), "Guitar/Good.pmt");
    EXPECT_EQ (presets[0].bytes, juce::MemoryBlock ("<Gadgets/>", 10));
}

// What the library holds before the program's start, and what the start does with it.
struct FillCase
{
    const char* name;
    const char* placeOfRoot;   // below the temporary folder
    // Entries there first, below the temporary folder: a file with its text, or a folder
    // when the text is null.
    std::vector<std::pair<const char*, const char*>> before;
    bool hadPresets;
    int written, alreadyThere, failures;

    friend std::ostream& operator<< (std::ostream& out, const FillCase& c) { return out << c.name; }
};

class FillingTheLibrary : public ::testing::TestWithParam<FillCase> {};

TEST_P (FillingTheLibrary, WritesOnlyIntoALibraryWithoutPresetsAndReplacesNothing)
{
    const auto& c = GetParam();
    TempFolder temp;
    for (const auto& [path, text] : c.before)
        text != nullptr ? (void) temp.write (path, text) : (void) temp.folder.getChildFile (path).createDirectory();
    const auto root = temp.folder.getChildFile (c.placeOfRoot);

    const auto presets = carriedPresets();
    const auto outcome = FactoryLibrary::fillIfEmpty (root, presets);

    EXPECT_EQ (outcome.libraryHadPresets, c.hadPresets);
    EXPECT_EQ (outcome.written, c.written);
    EXPECT_EQ (outcome.alreadyThere, c.alreadyThere);
    EXPECT_EQ (outcome.failures.size(), c.failures) << outcome.failures.joinIntoString (", ");

    // A report when something is missing, naming the library; silence otherwise.
    const auto line = FactoryLibrary::describe (outcome, root);
    EXPECT_EQ (line.isNotEmpty(), c.failures > 0) << line;
    EXPECT_TRUE (c.failures == 0 || line.contains (root.getFullPathName())) << line;

    // What was there stays as it was; what was written is the factory preset.
    for (const auto& [path, text] : c.before)
    {
        const auto entry = temp.folder.getChildFile (path);
        EXPECT_TRUE (text != nullptr ? entry.loadFileAsString() == text : entry.isDirectory()) << path;
    }
    int factoryFiles = 0;
    for (const auto& preset : presets)
    {
        const auto file = root.getChildFile (relativePath (preset));
        if (file.existsAsFile() && bytesOf (file) == preset.bytes)
            ++factoryFiles;
    }
    EXPECT_EQ (factoryFiles, c.written);

    // The menus list exactly what is on disk, and no half-written file is left anywhere.
    EXPECT_TRUE (temp.folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*.writing*").isEmpty());
    EXPECT_EQ (PresetManager (nullptr, root).getProgramOrder().size(), c.hadPresets ? 1 : c.written);
}

const char* const usersSound = "<Gadgets NumParameters=\"40\" PRM10=\"0.125\"/>";

INSTANTIATE_TEST_SUITE_P (Table, FillingTheLibrary, ::testing::Values (
    FillCase { "NoLibraryYet", "Presets", {}, false, 27, 0, 0 },
    // The empty category a plug-in or an earlier version makes on its first start.
    FillCase { "OnlyAnEmptyCategory", "Presets", { { "Presets/Guitar", nullptr } }, false, 27, 0, 0 },
    // Files that are no presets of the library do not make it one.
    FillCase { "OnlyOtherFiles", "Presets", { { "Presets/Guitar/notes.txt", "strings: 10-46" }, { "Presets/Loose.pmt", usersSound } },
               false, 27, 0, 0 },
    FillCase { "UsersOwnPreset", "Presets", { { "Presets/Mine/My Sound.pmt", usersSound } }, true, 0, 0, 0 },
    FillCase { "FactoryNameWithTheUsersSound", "Presets", { { "Presets/Guitar/Clean Plate.pmt", usersSound } }, true, 0, 0, 0 },
    // A name taken by something that is no preset: it stays, the rest is written.
    FillCase { "NameTakenByAFolder", "Presets", { { "Presets/Guitar/Clean Plate.pmt", nullptr } }, false, 26, 1, 0 },
    FillCase { "CategoryTakenByAFile", "Presets", { { "Presets/Guitar", "not a folder" } }, false, 20, 0, 7 },
    // No one can create a folder below a regular file, not even the administrator.
    FillCase { "LibraryBelowAFile", "NotAFolder/Presets", { { "NotAFolder", "a file" } }, false, 0, 0, 27 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
