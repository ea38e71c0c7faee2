/*
 * Tests the preset selector combo box against a preset manager that reads a temporary folder of
 * real preset files. Each test builds menus, feeds menu results, wheel moves or save targets into
 * the selector, then checks its selectedFolder and selectedPreset, the manager's current preset
 * and how many change messages the selector sent. The manager must be built after the files exist.
 */
#include "editor/SpecialComboBox.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct Announcements final : juce::ChangeListener
{
    // Number of change callbacks received, read only through announced().
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

struct SelectorFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempFolder root;
    ParameterBank bank;
    std::unique_ptr<PresetManager> manager;
    std::unique_ptr<SpecialComboBox> selector;
    Announcements heard;

    SelectorFixture()
    {
        // Three presets in one category give the wheel a first, a middle and a last entry.
        for (auto name : { "a.pmt", "b.pmt", "c.pmt" })
            root.write (juce::String ("Guitar/") + name, "<Gadgets NumParameters=\"0\"/>");
        manager = std::make_unique<PresetManager> (&bank, root.folder);
        selector = std::make_unique<SpecialComboBox> (manager.get());
        selector->setSize (200, 19);
        selector->addChangeListener (&heard);
    }

    // The body runs before any member is destroyed, so the listener is removed while both the
    // selector and heard still exist.
    ~SelectorFixture() override { selector->removeChangeListener (&heard); }

    int announced()
    {
        // Change messages are delivered asynchronously; dispatching them here makes count include
        // every message sent so far.
        selector->dispatchPendingMessages();
        return heard.count;
    }

    void wheel (float deltaY)
    {
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        // Calls the handler directly with a made-up event, so no real mouse or window is needed.
        selector->mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0,
                                                    selector.get(), selector.get(), juce::Time(), {}, juce::Time(), 1, false),
                                  details);
    }
};

bool isTicked (const juce::PopupMenu& menu, int id)
{
    // Passing true also walks submenus, where the category items sit; an id that is absent counts
    // as not ticked.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isTicked;
    return false;
}
} // namespace

TEST_F (SelectorFixture, ACurrentPresetShowsButTheDefaultIsTickedAndTheWheelWaits)
{
    manager->loadPreset (0, 1);
    // Listing order is the file system's; compare with the manager's own list.
    EXPECT_EQ (manager->getCurrentPresetName(), manager->getPresetNames (0)[1].dropLastCharacters (4));
    const auto menu = selector->buildMenu();
    EXPECT_TRUE (isTicked (menu, 1));
    // 1003 is 1002 + 1000 * 0 + 1, the second preset of folder 0.
    EXPECT_FALSE (isTicked (menu, 1003));
    wheel (-1.0f);
    EXPECT_EQ (selector->selectedPreset, -1);
    EXPECT_EQ (announced(), 0);
}

TEST_F (SelectorFixture, ChoosingTheDefaultAgainDoesNothing)
{
    manager->loadPreset (0, 0);
    selector->handleMenuResult (1);
    EXPECT_EQ (announced(), 0);
}

TEST_F (SelectorFixture, MenuIdsAndTheWheelStayInsideTheCategory)
{
    // Folder 0, preset 1 gives id 1003.
    selector->handleMenuResult (1002 + 1000 * 0 + 1);
    EXPECT_EQ (selector->selectedFolder, 0);
    EXPECT_EQ (selector->selectedPreset, 1);
    EXPECT_EQ (announced(), 1);

    wheel (-1.0f);
    EXPECT_EQ (selector->selectedPreset, 2);
    EXPECT_EQ (announced(), 2);
    wheel (-1.0f);
    // Preset 2 is the last of three, so a further move down keeps it and announces nothing.
    EXPECT_EQ (selector->selectedPreset, 2);
    EXPECT_EQ (announced(), 2);
    wheel (1.0f);
    EXPECT_EQ (selector->selectedPreset, 1);
}

TEST_F (SelectorFixture, AHugeCategoryShowsItsFirstFiveHundred)
{
    // These files are written after the manager was built, yet the test expects buildMenu to list
    // them.
    for (int i = 0; i < 600; ++i)
        root.write ("Big/p" + juce::String (i) + ".pmt", "");
    const auto menu = selector->buildMenu();
    int inBig = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID >= 1002 + 1000 * manager->getFolderNames().indexOf ("Big")
            && it.getItem().itemID < 2002 + 1000 * manager->getFolderNames().indexOf ("Big"))
            ++inBig;
    EXPECT_EQ (inBig, 500);
}

TEST_F (SelectorFixture, SavingIntoACategorySelectsTheNewPresetAndOtherExtensionsWriteNothing)
{
    const auto guitar = root.folder.getChildFile ("Guitar");
    selector->handleSaveAs (guitar.getChildFile ("Lead.txt"));
    EXPECT_FALSE (guitar.getChildFile ("Lead.txt").exists());
    EXPECT_EQ (announced(), 0);

    selector->handleSaveAs (guitar.getChildFile ("Lead.pmt"));
    EXPECT_TRUE (guitar.getChildFile ("Lead.pmt").existsAsFile());
    EXPECT_EQ (announced(), 1);
    EXPECT_EQ (manager->getPresetNames (selector->selectedFolder)[selector->selectedPreset], juce::String ("Lead.pmt"));

    manager->loadPreset (selector->selectedFolder, selector->selectedPreset);
    EXPECT_EQ (manager->getCurrentPresetName(), juce::String ("Lead"));
}

// A save that cannot write its file must tell the user instead of looking like a success.
TEST_F (SelectorFixture, AFailedSaveIsReportedAndSelectsNothing)
{
    juce::File reported;
    selector->onSaveFailed = [&reported] (const juce::File& f) { reported = f; };
    // The returned path is a plain file, so no child can be created beneath it.
    const auto impossible = root.write ("NotAFolder", "").getChildFile ("Lead.pmt");
    selector->handleSaveAs (impossible);
    EXPECT_EQ (reported, impossible);
    EXPECT_EQ (announced(), 0);
    // -1 means that no folder is selected.
    EXPECT_EQ (selector->selectedFolder, -1);
}
