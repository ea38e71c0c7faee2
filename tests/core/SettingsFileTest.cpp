/*
 * Tests SettingsFile::checkAndSetAside, the check run on the settings file before JUCE's
 * PropertiesFile opens it. A damaged file or a folder is renamed to a .damaged name and described
 * to the user in one line, a readable file is left as it is, and a missing one counts as a first
 * start. The table suites take their cases from support/DamagedSettings, write each one into a
 * fresh TempFolder with place, and then open the result as the application does. That ties each
 * verdict to what the framework's reader makes of the file. Further tests cover numbered names for
 * repeated damage and the byte-exact size limit from SmallFile.
 */
#include "core/SettingsFile.h"
#include "core/SmallFile.h"
#include "support/DamagedSettings.h"
#include "support/TempFolder.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

namespace
{
using settingstest::SettingsCase;

// Puts a case on disk at file: a folder case becomes a directory holding one child file "inside",
// empty bytes become a zero-length file, and anything else is written as exactly those bytes.
// Returns file so the caller can keep it.
juce::File place (const juce::File& file, const SettingsCase& c)
{
    if (c.isFolder)
        file.getChildFile ("inside").create();
    else if (c.bytes.empty())
        file.create();   // replaceWithData would delete it instead
    else
        file.replaceWithData (c.bytes.data(), c.bytes.size());
    return file;
}

std::string contentsOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // An empty or unreadable file gives an empty string; otherwise the bytes are copied as they
    // are, zero bytes included, so binary cases compare exactly.
    return bytes.isEmpty() ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

// The framework's own reader, as the application opens it after the check.
std::unique_ptr<juce::PropertiesFile> openAsTheApplicationDoes (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    // A negative delay turns off timed saving, so the file is written only when a test calls
    // save().
    options.millisecondsBeforeSaving = -1;
    return std::make_unique<juce::PropertiesFile> (file, options);
}

class DamagedSettingsFile : public ::testing::TestWithParam<SettingsCase> {};
class GoodSettingsFile : public ::testing::TestWithParam<SettingsCase> {};
} // namespace

// Each damaged file is moved aside whole, the user is told where, and the framework then finds
// no file and starts with defaults it can save.
TEST_P (DamagedSettingsFile, IsMovedAsideAndTheApplicationStartsWithDefaults)
{
    TempFolder temp;
    const auto file = place (temp.folder.getChildFile ("Fretwerk.settings"), GetParam());

    const auto check = SettingsFile::checkAndSetAside (file);

    // ASSERT rather than EXPECT, because the lines below use movedTo, which only means something
    // when the file was set aside.
    ASSERT_EQ (check.outcome, SettingsFile::Outcome::setAside);
    // The first copy takes the bare .damaged suffix; later copies are numbered, as
    // EarlierDamagedCopiesAreKept shows.
    EXPECT_EQ (check.movedTo, temp.folder.getChildFile ("Fretwerk.settings.damaged"));
    EXPECT_FALSE (file.exists());
    // A folder is moved with its contents, so the child made by place is found under the new name.
    if (GetParam().isFolder)
        EXPECT_TRUE (check.movedTo.getChildFile ("inside").existsAsFile());
    else
        EXPECT_EQ (contentsOf (check.movedTo), GetParam().bytes);

    // The notice must name both the old and the new path and fit on one line.
    const auto line = SettingsFile::describe (check, file);
    EXPECT_TRUE (line.contains (file.getFullPathName()));
    EXPECT_TRUE (line.contains (check.movedTo.getFullPathName()));
    EXPECT_FALSE (line.containsChar ('\n'));

    // With the damaged file gone the reader starts empty. Saving one value then has to succeed,
    // and the check must accept what the framework wrote.
    auto settings = openAsTheApplicationDoes (file);
    EXPECT_TRUE (settings->isValidFile());
    EXPECT_EQ (settings->getAllProperties().size(), 0);
    settings->setValue ("windowX", 5);
    EXPECT_TRUE (settings->save());
    EXPECT_EQ (SettingsFile::checkAndSetAside (file).outcome, SettingsFile::Outcome::readable);
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P (Table, DamagedSettingsFile, ::testing::ValuesIn (settingstest::damagedSettingsFiles()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_P (GoodSettingsFile, IsKeptAsItIs)
{
    TempFolder temp;
    const auto file = place (temp.folder.getChildFile ("Fretwerk.settings"), GetParam());

    const auto check = SettingsFile::checkAndSetAside (file);

    EXPECT_EQ (check.outcome, SettingsFile::Outcome::readable);
    // A good file must keep every byte, gain no .damaged copy and produce no notice.
    EXPECT_EQ (contentsOf (file), GetParam().bytes);
    EXPECT_FALSE (temp.folder.getChildFile ("Fretwerk.settings.damaged").exists());
    EXPECT_TRUE (SettingsFile::describe (check, file).isEmpty());
    EXPECT_TRUE (openAsTheApplicationDoes (file)->isValidFile());
}

INSTANTIATE_TEST_SUITE_P (Table, GoodSettingsFile, ::testing::ValuesIn (settingstest::goodSettingsFiles()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Covers the value kinds the application stores (an XML element, a string and a bool), so the
// check accepts real output and leaves it readable.
TEST (SettingsFile, WhatTheApplicationWritesReadsBackAsIs)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("Fretwerk.settings");
    {
        auto settings = openAsTheApplicationDoes (file);
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "ALSA");
        settings->setValue ("audioSetup", &setup);
        settings->setValue ("filterState", "dGVzdA==");
        settings->setValue ("shouldMuteInput", true);
        ASSERT_TRUE (settings->save());
    }

    EXPECT_EQ (SettingsFile::checkAndSetAside (file).outcome, SettingsFile::Outcome::readable);
    EXPECT_EQ (openAsTheApplicationDoes (file)->getValue ("filterState"), "dGVzdA==");
}

TEST (SettingsFile, AMissingFileIsAFirstStart)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("Fretwerk.settings");

    const auto check = SettingsFile::checkAndSetAside (file);

    EXPECT_EQ (check.outcome, SettingsFile::Outcome::absent);
    EXPECT_TRUE (SettingsFile::describe (check, file).isEmpty());
    // Zero children shows that the check created neither the settings file nor a copy.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// A second damaged file must not replace the copy the user has not looked at yet.
TEST (SettingsFile, EarlierDamagedCopiesAreKept)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("Fretwerk.settings");
    // Each round writes a new file under the name the previous check freed; names lists the copy
    // expected from each round, in order.
    const juce::StringArray contents { "first", "second", "third" };
    const juce::StringArray names { "Fretwerk.settings.damaged", "Fretwerk.settings.damaged-2", "Fretwerk.settings.damaged-3" };

    for (const auto& text : contents)
    {
        file.replaceWithText (text);
        ASSERT_EQ (SettingsFile::checkAndSetAside (file).outcome, SettingsFile::Outcome::setAside);
    }

    for (int i = 0; i < contents.size(); ++i)
        EXPECT_EQ (temp.folder.getChildFile (names[i]).loadFileAsString(), contents[i]);
}

// The size limit holds to the byte: a document of exactly the allowed size is read, one byte
// more is refused before it is parsed.
TEST (SettingsFile, SizeLimitIsExact)
{
    // open is the support header followed by the root tag. Spaces fill the body so the total lands
    // exactly on the tested size: maxDocumentBytes, or one byte more.
    const std::string open = std::string (settingstest::header) + "<PROPERTIES>";
    const std::string close = "</PROPERTIES>";

    struct SizeCase { size_t totalBytes; bool readable; };
    for (const auto& c : { SizeCase { SmallFile::maxDocumentBytes, true }, SizeCase { SmallFile::maxDocumentBytes + 1, false } })
    {
        const auto text = open + std::string (c.totalBytes - open.size() - close.size(), ' ') + close;
        ASSERT_EQ (text.size(), c.totalBytes);
        // isReadable works on a buffer in memory, so the limit is checked without a file.
        EXPECT_EQ (SettingsFile::isReadable (text.data(), text.size()), c.readable) << c.totalBytes;
    }
}
