/*
 * Exercises PresetManager over temporary folders: how it creates and lists categories and .pmt
 * files, steps through them with next and previous, saves the bank as an XML document and reads it
 * back, and refuses names that would lead outside the library. PresetFixture builds a single
 * library; TwoLibraries lays a user library over a factory one and checks merging, precedence and
 * where saves go. Failed saves are forced through POSIX resource limits or permissions, which each
 * test puts back before checking so later tests run normally.
 */
#include "core/FretwerkAudioProcessor.h"
#include "core/PresetManager.h"
#include "core/StateChunk.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
struct PresetFixture : public ::testing::Test
{
    // The manager is given a root that does not exist yet, so its constructor is what makes the
    // folders the first test finds.
    PresetFixture() : root (temp.folder.getChildFile ("Fretwerk/Presets")), presets (&bank, root) {}

    // The default text is a root tag with NumParameters and no values.
    juce::File add (const juce::String& relativePath, const juce::String& text = "<Gadgets NumParameters=\"40\"/>")
    {
        return temp.write ("Fretwerk/Presets/" + relativePath, text);
    }

    // Follows nextPreset / previousPreset and records the name shown after each step.
    std::vector<juce::String> walk (bool forward, int steps)
    {
        std::vector<juce::String> names;
        for (int i = 0; i < steps; ++i)
        {
            // A step may load a preset into the bank; the name is read after each one.
            forward ? presets.nextPreset() : presets.previousPreset();
            names.push_back (presets.getCurrentPresetName());
        }
        return names;
    }

    // Members are built in declaration order: temp must precede root, and bank must precede
    // presets, which keeps the bank's address.
    TempFolder temp;
    juce::File root;
    ParameterBank bank;
    PresetManager presets;
};
} // namespace

TEST_F (PresetFixture, FirstStartCreatesTheGuitarCategory)
{
    // getFolder (-1) stands for the library root and 0 for the first category.
    EXPECT_TRUE (root.isDirectory());
    EXPECT_TRUE (root.getChildFile ("Guitar").isDirectory());
    EXPECT_EQ (presets.getFolderNames(), juce::StringArray ("Guitar"));
    EXPECT_EQ (presets.getCurrentPresetName(), juce::String ("---- default ----"));
    EXPECT_EQ (presets.getFolder (-1), root);
    EXPECT_EQ (presets.getFolder (0), root.getChildFile ("Guitar"));
}

// Test programs set their own roots (support/PresetRoots.cpp): a processor made here keeps its
// library there and leaves nothing beside the test executable. That the plug-in finds the
// folder beside its own library is shown by the host tests, on the built plug-in.
TEST (PresetLibrary, ProcessorInATestLeavesNothingBesideTheExecutable)
{
    FretwerkAudioProcessor p;
    EXPECT_EQ (p.presetManager->getFolder (-1), PresetManager::getDefaultRootFolder());
    EXPECT_TRUE (p.presetManager->getFolder (-1).getChildFile ("Guitar").isDirectory());
    EXPECT_EQ (p.presetManager->userFolder, PresetManager::getDefaultUserRootFolder());
    // Nothing is created at the parent of the library root either.
    EXPECT_FALSE (PresetManager::getLibraryRootFolder().getParentDirectory().exists());
}

TEST_F (PresetFixture, NameAddressAndFilesOutsideCategories)
{
    const auto clean = add ("Guitar/Clean.pmt");
    const auto loose = add ("Loose.pmt");
    const auto deep = add ("Guitar/Old/Deep.pmt");
    // Only .pmt files directly inside a category count; the loose file at the root, the one a
    // level deeper and the text file are left out.
    add ("Guitar/notes.txt");

    EXPECT_EQ (presets.getPresetNames (0), juce::StringArray ("Clean.pmt"));
    EXPECT_TRUE (presets.getPresetNames (1).isEmpty());
    // Indexes past the categories, and -1, give empty lists and empty files rather than failing.
    EXPECT_TRUE (presets.getPresetNames (-1).isEmpty());
    EXPECT_EQ (presets.getPresetFile (0, 0), clean);
    EXPECT_EQ (presets.getPresetFile (0, 1), juce::File());
    EXPECT_EQ (presets.getPresetFile (-1, 0), juce::File());

    // Starting from 9 shows findPreset writes both outputs, with -1 for any file outside a
    // category.
    int d = 9, k = 9;
    presets.findPreset (clean, d, k);
    EXPECT_EQ (d, 0);
    EXPECT_EQ (k, 0);
    for (const auto& outside : { loose, deep, temp.folder.getChildFile ("x.pmt") })
    {
        presets.findPreset (outside, d, k);
        EXPECT_EQ (d, -1) << outside.getFullPathName();
        EXPECT_EQ (k, -1);
    }

    presets.loadPreset (0, 0);
    EXPECT_EQ (presets.getCurrentPresetFile(), clean);
    // The shown name is the file name without its .pmt extension.
    EXPECT_EQ (presets.getCurrentPresetName(), juce::String ("Clean"));

    presets.loadDefault();
    EXPECT_EQ (presets.getCurrentPresetFile(), juce::File());
    EXPECT_EQ (presets.getCurrentPresetName(), juce::String ("---- default ----"));
}

TEST_F (PresetFixture, NextAndPreviousSkipEmptyCategories)
{
    // Removing Guitar and leaving B empty gives three categories, one of which has nothing to step
    // onto.
    root.getChildFile ("Guitar").deleteRecursively();
    add ("A/a1.pmt");
    add ("A/a2.pmt");
    root.getChildFile ("B").createDirectory();
    add ("C/c1.pmt");

    // The order is the platform's listing order, so the expected walk is built from it.
    std::vector<juce::String> listed;
    const auto folders = presets.getFolderNames();
    for (int d = 0; d < folders.size(); ++d)
        for (const auto& name : presets.getPresetNames (d))
            listed.push_back (name.dropLastCharacters (4));
    ASSERT_EQ (folders.size(), 3);
    auto sorted = listed;
    std::sort (sorted.begin(), sorted.end());
    ASSERT_EQ (sorted, (std::vector<juce::String> { "a1", "a2", "c1" }));

    auto forward = listed;
    forward.push_back ("---- default ----");
    // From the default, four steps forward pass the three presets in listing order, skip B and
    // wrap back onto the default.
    EXPECT_EQ (walk (true, 4), forward);
    EXPECT_EQ (walk (true, 4), forward);   // and round again

    std::vector<juce::String> backward (listed.rbegin(), listed.rend());
    backward.push_back ("---- default ----");
    // Backward from the default the same presets come in reverse order.
    EXPECT_EQ (walk (false, 4), backward);
}

TEST_F (PresetFixture, NextAndPreviousWithAnEmptyLibraryStayOnTheDefault)
{
    // Guitar exists but is empty, so stepping stays on the default and resets the bank, bringing
    // 0.9 back to its default 0.5.
    bank.values[3] = 0.9f;
    presets.nextPreset();
    EXPECT_EQ (presets.getCurrentPresetFile(), juce::File());
    EXPECT_EQ (bank.values[3].load(), 0.5f);
    presets.previousPreset();
    EXPECT_EQ (presets.getCurrentPresetFile(), juce::File());
}

TEST_F (PresetFixture, SavedPresetRestoresEveryValueAndKeepsControllers)
{
    juce::Random random (7);
    std::array<float, 40> saved {};
    for (int i = 0; i < 40; ++i)
    {
        // Algo values are set as plain gadget numbers 0 to 13 through setPlainValue; the others
        // take any normalised value.
        if (i % 10 == 2)
            bank.setPlainValue (i, (float) random.nextInt (14));
        else
            bank.values[(size_t) i] = random.nextFloat();
        saved[(size_t) i] = bank.values[(size_t) i];
        // Each parameter gets its own controller, to show loading leaves assignments alone.
        bank.setControllerAssignment (i, i);
    }
    const auto file = root.getChildFile ("Guitar/Mine.pmt");
    ASSERT_TRUE (presets.savePreset (file));
    EXPECT_EQ (presets.getCurrentPresetFile(), juce::File());   // saving does not select

    bank.resetToDefaults();
    for (int i = 0; i < 40; ++i)
        bank.setControllerAssignment (i, 100 - i);
    presets.loadPreset (0, 0);

    for (int i = 0; i < 40; ++i)
    {
        const float v = bank.values[(size_t) i];
        // memcmp compares the bits, so the stored text must give back each float exactly, not
        // merely close.
        EXPECT_EQ (std::memcmp (&v, &saved[(size_t) i], sizeof (float)), 0) << i;
        EXPECT_EQ (bank.getControllerAssignment (i), 100 - i);
    }
}

TEST_F (PresetFixture, SavedFileIsTheFrameworksDefaultDocument)
{
    // 0.7f is written with twenty decimals, enough for the same float to read back; the algo of
    // slot 1 appears as its plain number 13.
    bank.values[3] = 0.7f;
    bank.setPlainValue (12, 13.0f);
    const auto file = root.getChildFile ("Guitar/Doc.pmt");
    ASSERT_TRUE (presets.savePreset (file));

    const char* const prefixes[] = { "INPUT", "OUTPUT", "INDXALGO", "PRM1", "PRM2", "PRM3", "PRM4", "INDXCOMB", "HOT", "ENABLED" };
    const char* const values[] = { "0", "0.5", "0", "0.5", "0.5", "0.5", "0.5", "0", "0", "0" };
    juce::XmlElement expected ("Gadgets");
    expected.setAttribute ("NumParameters", "40");
    // Attribute names are the kind prefix followed by the slot counted from 0; enabled of slot 0
    // defaults to 1.
    for (int i = 0; i < 40; ++i)
        expected.setAttribute (juce::String (prefixes[i % 10]) + juce::String (i / 10),
                               i == 3 ? "0.69999998807907104492" : i == 9 ? "1" : i == 12 ? "13" : values[i % 10]);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), expected.createDocument ({}));
    // The declaration is followed by two CRLF line ends before the root element.
    EXPECT_TRUE (bytes.toString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Gadgets NumParameters=\"40\" INPUT0=\"0\""));
    // A first byte 0xEF would begin a UTF-8 byte-order mark.
    EXPECT_NE (static_cast<const char*> (bytes.getData())[0], '\xef');   // no byte-order mark
}

//======================================================================================
struct CountCase { const char* name; const char* numParameters; const char* tag; int expectedRead; };

class PresetParameterCount : public PresetFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P (PresetParameterCount, ReadsOnlyTheCountedValues)
{
    juce::XmlElement xml (GetParam().tag);
    // An empty numParameters leaves the attribute out altogether.
    if (std::strlen (GetParam().numParameters) > 0)
        xml.setAttribute ("NumParameters", GetParam().numParameters);
    for (int i = 0; i < 40; ++i)
        if (i % 10 != 2)
            xml.setAttribute (bank.getXmlName (i), "0.25");
    add ("Guitar/Count.pmt", xml.toString());

    bank.resetToDefaults();
    presets.loadPreset (0, 0);
    EXPECT_EQ (presets.getCurrentPresetName(), juce::String ("Count"));
    for (int i = 0; i < 40; ++i)
    {
        // Values at or past the count keep their defaults; algo reads 0 either way.
        const float expected = i % 10 == 2 ? 0.0f : (i < GetParam().expectedRead ? 0.25f : ParameterBank::defaultValue (i));
        EXPECT_EQ (bank.values[(size_t) i].load(), expected) << i;
    }
}

// A count above 40, or none, reads no values; a smaller count reads that many from index 0; the
// root tag's name is not checked.
INSTANTIATE_TEST_SUITE_P (Counts, PresetParameterCount, ::testing::Values (
    CountCase { "Forty", "40", "Gadgets", 40 },
    CountCase { "Thirty", "30", "Gadgets", 30 },
    CountCase { "FortyOne", "41", "Gadgets", 0 },
    CountCase { "Absent", "", "Gadgets", 0 },
    CountCase { "AnyRootTag", "40", "SomethingElse", 40 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (PresetFixture, AbsentAttributesReadAsZero)
{
    // PRM10 is the first control of slot 0, index 3.
    add ("Guitar/Sparse.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.75\"/>");
    presets.loadPreset (0, 0);
    EXPECT_EQ (bank.values[3].load(), 0.75f);
    // Attributes missing below the count read as 0, not as the default: output drops from 0.5 and
    // enabled from 1.
    EXPECT_EQ (bank.values[1].load(), 0.0f);
    EXPECT_EQ (bank.values[9].load(), 0.0f);
}

TEST_F (PresetFixture, FileThatIsNotXmlBecomesCurrentAndChangesNothing)
{
    const auto junk = add ("Guitar/Junk.pmt", "this is not a preset");
    bank.values[3] = 0.9f;
    presets.loadPreset (0, 0);
    EXPECT_EQ (presets.getCurrentPresetFile(), junk);
    EXPECT_EQ (presets.getCurrentPresetName(), juce::String ("Junk"));
    // The unreadable file is still selected and named, while the bank keeps its 0.9.
    EXPECT_EQ (bank.values[3].load(), 0.9f);
}

TEST_F (PresetFixture, MissingPresetChangesNothing)
{
    bank.values[3] = 0.9f;
    // A preset index past the category's files and a category index past the list both leave the
    // selection and the values alone.
    presets.loadPreset (0, 3);
    presets.loadPreset (5, 0);
    EXPECT_EQ (presets.getCurrentPresetFile(), juce::File());
    EXPECT_EQ (bank.values[3].load(), 0.9f);
}

TEST_F (PresetFixture, CategoryNamedLikeAHomeFolderStaysInsideTheLibrary)
{
    const auto file = add ("~Old/Tilde.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.125\"/>");
    const int d = presets.getFolderNames().indexOf ("~Old");
    ASSERT_GE (d, 0);
    // (getChildFile itself would read "~Old" as a home folder, hence the plain path here.)
    EXPECT_EQ (presets.getFolder (d), juce::File (root.getFullPathName() + "/~Old"));
    EXPECT_EQ (presets.getPresetFile (d, 0), file);
    // Loading reads the file inside the library, as the 0.125 shows.
    presets.loadPreset (d, 0);
    EXPECT_EQ (bank.values[3].load(), 0.125f);
}

// A category and a name from the command line lead to a preset file of the library, or nowhere.
TEST (PresetLibrary, NamedPresetFileStaysInsideTheLibrary)
{
    TempFolder temp;
    const auto root = temp.folder.getFullPathName();
    struct Case { const char* category; const char* name; const char* file; };
    for (const auto& c : { Case { "Guitar", "Lead", "/Guitar/Lead.pmt" }, Case { "Guitar", "Lead.PMT", "/Guitar/Lead.PMT" },
                           Case { "~Old", "Tilde", "/~Old/Tilde.pmt" }, Case { "..", "Lead", nullptr },
                           Case { ".", "Lead", nullptr }, Case { "", "Lead", nullptr }, Case { "Guitar", "", nullptr },
                           Case { "Guitar", ".pmt", nullptr }, Case { "Guitar", "Solo/Lead", nullptr } })
        EXPECT_EQ (PresetManager::presetFileIn (temp.folder, c.category, c.name), c.file != nullptr ? juce::File (root + c.file) : juce::File())
            << c.category << " / " << c.name;
}

TEST_F (PresetFixture, FailedSaveKeepsTheOldFile)
{
    const auto file = add ("Guitar/Keep.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.125\"/>");
    juce::MemoryBlock before;
    file.loadFileAsData (before);

    // A file-size limit makes the write fail even for root, whom permissions do not stop.
    rlimit old {};
    getrlimit (RLIMIT_FSIZE, &old);
    // Past RLIMIT_FSIZE the kernel sends SIGXFSZ, which by default ends the process; ignoring it
    // makes the write fail with an error instead. Limit and handler are put back before any check.
    auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    // 64 bytes is less than a forty-value document, so the save cannot complete.
    tiny.rlim_cur = 64;
    setrlimit (RLIMIT_FSIZE, &tiny);
    const bool saved = presets.savePreset (file);
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    // The old bytes survive unchanged.
    EXPECT_TRUE (before == after);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);   // no temporary left behind
}

// A location where no file can be created: for a normal user a write-protected folder; for
// root, whom permissions do not stop, the same refusal comes from a process that may open no
// further file. Either way the save reports failure and the old preset stays as it was.
TEST_F (PresetFixture, UnwritableLocationKeepsTheOldFile)
{
    const auto file = add ("Guitar/Keep.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.125\"/>");
    juce::MemoryBlock before;
    file.loadFileAsData (before);
    const auto folder = file.getParentDirectory().getFullPathName();

    bool saved = true;
    if (geteuid() != 0)
    {
        // Removing write permission from the category folder stops any file being created in it;
        // 0755 afterwards lets the temporary folder be cleaned up.
        chmod (folder.toRawUTF8(), 0555);
        saved = presets.savePreset (file);
        chmod (folder.toRawUTF8(), 0755);
    }
    else
    {
        // dup returns the lowest free descriptor; with the soft RLIMIT_NOFILE set to that number
        // no further descriptor can be opened, so the save cannot create a file.
        const int lowestFree = dup (0);
        ASSERT_GE (lowestFree, 0);
        close (lowestFree);
        rlimit old {};
        getrlimit (RLIMIT_NOFILE, &old);
        rlimit none = old;
        none.rlim_cur = (rlim_t) lowestFree;
        setrlimit (RLIMIT_NOFILE, &none);
        saved = presets.savePreset (file);
        setrlimit (RLIMIT_NOFILE, &old);
    }

    EXPECT_FALSE (saved);
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_TRUE (before == after);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

//======================================================================================
// The user's own library laid over the one beside the plug-in: after a system-wide install
// the plug-in's folder cannot be written, so saves go to the user's library, and its presets
// join the menus beside the factory ones.
namespace
{
struct TwoLibraries : public ::testing::Test
{
    TwoLibraries()
    {
        // Guitar/Clean exists in both libraries with different values, to show which copy wins.
        temp.write ("Library/Guitar/Clean.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.125\"/>");
        temp.write ("Library/Guitar/Crunch.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.25\"/>");
        temp.write ("Library/Bass/Deep.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.375\"/>");
        temp.write ("User/Guitar/Clean.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.5\"/>");
        temp.write ("User/Guitar/Mine.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.625\"/>");
        temp.write ("User/Live/Stage.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.75\"/>");
    }

    float load (const juce::String& category, const juce::String& file)
    {
        int d = -1, k = -1;
        // findNamedPreset turns a category and file name into a file, findPreset turns that into
        // indexes, and loadPreset reads it; index 3 holds PRM10.
        presets.findPreset (presets.findNamedPreset (category, file), d, k);
        presets.loadPreset (d, k);
        return bank.values[3].load();
    }

    TempFolder temp;
    juce::File library = temp.folder.getChildFile ("Library"), user = temp.folder.getChildFile ("User");
    ParameterBank bank;
    PresetManager presets { &bank, library, user };
};
} // namespace

TEST_F (TwoLibraries, CategoriesAndPresetsOfBothAppearOnceEach)
{
    const auto folders = presets.getFolderNames();
    EXPECT_EQ (folders.size(), 3);
    // Factory categories come first; Live, only in the user library, follows them.
    EXPECT_EQ (folders[2], "Live");     // only the user has it: after the factory categories
    const auto guitar = presets.getPresetNames (folders.indexOf ("Guitar"));
    EXPECT_EQ (guitar.size(), 3);
    // Clean appears once although both libraries have it, and the user's Mine comes after the
    // factory presets.
    EXPECT_EQ (guitar[2], "Mine.pmt");
    EXPECT_TRUE (guitar.contains ("Clean.pmt") && guitar.contains ("Crunch.pmt"));
}

TEST_F (TwoLibraries, EveryPresetLoadsAndTheUsersCopyWins)
{
    struct Case { const char* category; const char* file; float value; };
    for (const auto& c : { Case { "Guitar", "Clean.pmt", 0.5f }, Case { "Guitar", "Crunch.pmt", 0.25f },
                           Case { "Bass", "Deep.pmt", 0.375f }, Case { "Guitar", "Mine.pmt", 0.625f },
                           Case { "Live", "Stage.pmt", 0.75f } })
    {
        // Clean gives 0.5, the user's value rather than the factory 0.125.
        EXPECT_EQ (load (c.category, c.file), c.value) << c.file;
        EXPECT_EQ (presets.getCurrentPresetName(), juce::String (c.file).dropLastCharacters (4));
    }
}

TEST_F (TwoLibraries, AStateNamingAUserPresetFindsItAgain)
{
    load ("Live", "Stage.pmt");
    juce::MemoryBlock chunk;
    // The chunk holds the bank's values and the current preset file.
    StateChunk::write (bank, presets.getCurrentPresetFile(), chunk);

    ParameterBank otherBank;
    PresetManager other { &otherBank, library, user };
    // A separate manager over the same folders reads the chunk and selects the same user preset
    // again.
    ASSERT_TRUE (StateChunk::read (chunk.getData(), (int) chunk.getSize(), otherBank, other));
    EXPECT_EQ (other.getCurrentPresetName(), "Stage");
    EXPECT_EQ (other.getCurrentPresetFile(), user.getChildFile ("Live/Stage.pmt"));
}

TEST_F (TwoLibraries, WalkingVisitsEveryPresetOfBoth)
{
    int visited = 0;
    do
    {
        presets.nextPreset();
        ++visited;
    } while (presets.getCurrentPresetFile() != juce::File() && visited < 20);
    // Guitar's three presets, Bass's one and Live's one, then the default.
    EXPECT_EQ (visited, 6);     // five presets, then the default again
}

TEST_F (TwoLibraries, SavesGoBesideThePluginWhileThatFolderIsWritable)
{
    // The factory folder is writable here, so a category's save folder lies inside it, and -1
    // gives its root.
    EXPECT_EQ (presets.getSaveFolder (presets.getFolderNames().indexOf ("Bass")), library.getChildFile ("Bass"));
    EXPECT_EQ (presets.getSaveFolder (-1), library);
}

// A library folder that cannot be written: for a normal user a write-protected folder; for
// root, whom permissions do not stop, a library below a regular file, which no one can create.
TEST (PresetLibrary, SavesGoToTheUsersLibraryWhenThePluginsFolderIsReadOnly)
{
    TempFolder temp;
    temp.write ("Library/Bass/Deep.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.375\"/>");
    const bool asRoot = geteuid() == 0;
    // As root the library is asked for below a regular file, which cannot hold a folder; otherwise
    // the factory folder is made read-only.
    const auto library = asRoot ? temp.write ("NotAFolder", "").getChildFile ("Presets") : temp.folder.getChildFile ("Library");
    if (! asRoot)
        chmod (library.getFullPathName().toRawUTF8(), 0555);
    const auto user = temp.folder.getChildFile ("User");

    ParameterBank bank;
    PresetManager presets (&bank, library, user);
    const auto folders = presets.getFolderNames();
    // As root the test asks for the root category, -1, and expects the user root as the save
    // folder.
    const int category = asRoot ? -1 : folders.indexOf ("Bass");
    const auto folder = presets.getSaveFolder (category);
    EXPECT_EQ (folder, asRoot ? user : user.getChildFile ("Bass"));
    // The chosen save folder already exists when it is returned.
    EXPECT_TRUE (folder.isDirectory());

    // A preset saved there joins the menus and becomes loadable like any other.
    bank.values[3] = 0.875f;
    const auto saved = user.getChildFile ("Bass/Saved.pmt");
    // Bass is made here so the root case, given only the user root, has it too.
    saved.getParentDirectory().createDirectory();
    ASSERT_TRUE (presets.savePreset (saved));
    // A file in the user library counts as part of the library.
    EXPECT_TRUE (presets.isInLibrary (saved));
    int d = -1, k = -1;
    presets.findPreset (saved, d, k);
    bank.values[3] = 0.0f;
    presets.loadPreset (d, k);
    EXPECT_EQ (bank.values[3].load(), 0.875f);
    EXPECT_EQ (presets.getCurrentPresetName(), "Saved");

    // Restores write permission so the temporary folder can be removed.
    if (! asRoot)
        chmod (library.getFullPathName().toRawUTF8(), 0755);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
