/*
 * Drives the editor against a real processor without any window, calling its timer, change and
 * mouse callbacks directly and checking both the widgets and what the processor and host receive.
 * EditorFixture builds the GUI setup, a temporary settings file and the processor first; each test
 * sets any parameters the editor should read at construction and only then calls open(). open()
 * points the about page's game at the temporary file and zeroes its best score, so the hot-picture
 * unlock always starts locked. A HostSpy attached to the processor records, in order, the gesture
 * begin, value and end notifications that the editor's writes produce.
 */
#include "editor/FretwerkAudioProcessorEditor.h"
#include "editor/EditorTestSupport.h"
#include "core/UserOptions.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{

// Builds a left-button press whose down position equals its position, so the editor sees a fresh
// single click at that point rather than the end of a drag; the component is both the event's
// target and its originator.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0,
                             &c, &c, juce::Time(), at, juce::Time(), 1, false);
}

// Members are built in declaration order and destroyed in reverse, so the GUI setup outlives
// everything and the processor outlives the editor that refers to it.
struct EditorFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::TemporaryFile gameSettings { ".ini" };
    FretwerkAudioProcessor processor;
    std::unique_ptr<FretwerkAudioProcessorEditor> editor;
    HostSpy spy;

    // May be called repeatedly: assigning a new editor constructs it before the old one is
    // destroyed, so for a moment two editors share the processor.
    void open()
    {
        editor = std::make_unique<FretwerkAudioProcessorEditor> (processor);
        editor->aboutTab->getGame().board.settingsFile = gameSettings.getFile();
        editor->aboutTab->getGame().board.bestScore = 0;
    }

    // The spy is detached first so nothing sent while the editor is torn down reaches it.
    ~EditorFixture() override
    {
        processor.removeListener (&spy);
        editor.reset();
    }
};
} // namespace

// Parameter 9 at zero switches off the only slot enabled by default (see the next test) and 29 at
// one switches on the third, as the reader test writing 29 for slot 3 shows, so index 2 is the
// lowest enabled slot; the sizes and rectangles are fixed layout values.
TEST_F (EditorFixture, ShowsTheLowestEnabledSlotAndFixedSize)
{
    processor.setParameter (9, 0.0f);
    processor.setParameter (29, 1.0f);
    open();
    EXPECT_EQ (editor->getSelectedSlot(), 2);
    EXPECT_EQ (editor->getWidth(), 732);
    EXPECT_EQ (editor->getHeight(), 430);
    EXPECT_EQ (editor->inputKnob.getBounds(), juce::Rectangle<int> (95, 371, 47, 47));
    EXPECT_EQ (editor->algorithmButtons[13].getBounds(), juce::Rectangle<int> (676, 322, 30, 30));
}

// With every slot off, the editor still shows index 0 rather than a negative or out-of-range slot.
TEST_F (EditorFixture, NoSlotEnabledStillShowsARealSlot)
{
    processor.setParameter (9, 0.0f);
    open();
    EXPECT_EQ (editor->getSelectedSlot(), 0);
}

// A knob change is written inside its own gesture: the spy sees begin, one value and end, three
// events for parameter 0. The label follows at once; 0.5 reads 10.0 dB here and 0.25 reads 5.0 dB
// in the next test.
TEST_F (EditorFixture, InputKnobWritesWithAGestureAndUpdatesItsText)
{
    open();
    processor.addListener (&spy);
    editor->inputKnob.setValue (0.5f);
    editor->changeListenerCallback (&editor->inputKnob);
    EXPECT_EQ (editor->inputValueLabel.getText(), juce::String ("10.0 dB"));
    ASSERT_EQ (spy.events.size(), 3u);
    EXPECT_EQ (spy.events[0], juce::String ("begin 0"));
    EXPECT_EQ (spy.events[2], juce::String ("end 0"));
    EXPECT_FLOAT_EQ (processor.getParameter (0), 0.5f);
}

// controlKnobs[1] shows parameter 4 of the first slot; 14 belongs to the second, hidden slot and
// must not move it. The second tick also shows the input label following an automated input gain
// of 0.25.
TEST_F (EditorFixture, TimerFollowsAutomationOfTheShownSlotOnly)
{
    open();
    processor.setParameter (4, 0.9f);
    processor.setParameter (14, 0.1f);
    editor->timerCallback();
    EXPECT_FLOAT_EQ (editor->controlKnobs[1].getValue(), 0.9f);
    processor.setParameter (4, 0.2f);
    processor.setParameter (0, 0.25f);
    editor->timerCallback();
    EXPECT_FLOAT_EQ (editor->controlKnobs[1].getValue(), 0.2f);
    EXPECT_EQ (editor->inputValueLabel.getText(), juce::String ("5.0 dB"));
}

// top is the expected text of the switch's top caption, checked even when the caption is hidden.
struct CaptionCase { int algo; bool captionsShown; const char* top; bool fourthKnob; };
class EditorCaptions : public EditorFixture, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P (EditorCaptions, FourthControlAndItsCaptions)
{
    // The algorithm parameter spans fourteen pedals, so pedal n is written as n / 13; pedal 12
    // becomes about 0.923.
    processor.setParameter (2, (float) GetParam().algo / 13.0f);
    open();
    EXPECT_EQ (editor->switchTopLabel.isVisible(), GetParam().captionsShown);
    EXPECT_EQ (editor->switchTopLabel.getText(), juce::String (GetParam().top));
    EXPECT_EQ (editor->controlKnobs[3].isVisible(), GetParam().fourthKnob);
    EXPECT_EQ (editor->controlSwitches[3].isVisible(), GetParam().captionsShown);
}

// Pedals 12 and 6 put a captioned switch in the fourth place, pedal 1 has neither a switch nor a
// fourth knob, and pedal 0 shows a fourth knob; hidden captions still carry the text free.
INSTANTIATE_TEST_SUITE_P (Gadgets, EditorCaptions, ::testing::Values (
    CaptionCase { 12, true, "slow", false },   // rotating speaker
    CaptionCase { 6, true, "free", false },    // picking delay
    CaptionCase { 1, false, "free", false },   // three controls
    CaptionCase { 0, false, "free", true }));

// Parameter 8 is the HOT switch; with it on, the hot picture, 14 entries after the normal one,
// appears only once the best score reaches 5000. 4999 keeps the normal picture and 5000 unlocks
// it, each reread when the about page's announcement is passed to the editor.
TEST_F (EditorFixture, HotPictureNeedsTheUnlock)
{
    processor.setParameter (8, 1.0f);
    open();
    const int picture = processor.slots[0].getCurrentGadget().pictureIndex;
    EXPECT_EQ (editor->pedalView->getPedalPicture(), &editor->pedalPictures[(size_t) picture]);

    editor->aboutTab->getGame().board.bestScore = 4999;
    editor->changeListenerCallback (editor->aboutTab.get());
    EXPECT_EQ (editor->pedalView->getPedalPicture(), &editor->pedalPictures[(size_t) picture]);

    editor->aboutTab->getGame().board.bestScore = 5000;
    editor->changeListenerCallback (editor->aboutTab.get());
    EXPECT_EQ (editor->pedalView->getPedalPicture(), &editor->pedalPictures[(size_t) picture + 14]);
}

// Pressing the already lit button writes nothing. Pressing button 6 writes the algorithm
// parameter, 2, inside one gesture, moves the light and starts the pedal's slide animation.
TEST_F (EditorFixture, AlgorithmButtonsChangeTheGadgetOnceAndDropNewsWhileSliding)
{
    open();
    processor.addListener (&spy);
    editor->changeListenerCallback (&editor->algorithmButtons[0]);   // already selected
    EXPECT_TRUE (spy.events.empty());

    editor->changeListenerCallback (&editor->algorithmButtons[6]);
    EXPECT_EQ (processor.slots[0].currentIndex.load(), 6);
    EXPECT_TRUE (editor->algorithmButtons[6].getState());
    EXPECT_FALSE (editor->algorithmButtons[0].getState());
    EXPECT_TRUE (editor->pedalView->isAnimating);
    EXPECT_EQ (spy.events.front(), juce::String ("begin 2"));
    EXPECT_EQ (spy.events.back(), juce::String ("end 2"));

    // A knob moved during the slide is not written; the timer puts it back.
    editor->controlKnobs[0].setValue (0.99f);
    // controlKnobs[0] writes parameter 3; during the slide the write is dropped, and the next
    // timer tick copies the processor's value back into the knob.
    editor->changeListenerCallback (&editor->controlKnobs[0]);
    EXPECT_NE (processor.getParameter (3), 0.99f);
    editor->timerCallback();
    EXPECT_EQ (editor->controlKnobs[0].getValue(), processor.getParameter (3));
}

TEST_F (EditorFixture, TitleBandOpensTheAboutPage)
{
    open();
    // The band's hit area includes (11, 44) but not x = 10 or y = 45, so the first two presses
    // fall just past its bottom and left edges.
    editor->mouseDown (pressAt (*editor, { 11.0f, 45.0f }));
    EXPECT_FALSE (editor->aboutTab->isVisible());
    editor->mouseDown (pressAt (*editor, { 10.0f, 20.0f }));
    EXPECT_FALSE (editor->aboutTab->isVisible());
    editor->mouseDown (pressAt (*editor, { 11.0f, 44.0f }));
    EXPECT_TRUE (editor->aboutTab->isVisible());
}

// The title band's menu turns Program Change on and off, for this instance at once and for the
// user's later ones through the options file.
TEST_F (EditorFixture, TitleMenuTogglesProgramChangeForTheUser)
{
    // The options file is deleted so the run starts from the default, Program Change off, and
    // deleted again at the end.
    UserOptions::getFile().deleteFile();
    open();
    for (const bool expected : { true, false })
    {
        // The menu is rebuilt on each pass; its first item's tick shows the state before the
        // toggle, so it reads off and then on.
        const auto menu = editor->buildTitleMenu();
        juce::PopupMenu::MenuItemIterator items (menu);
        ASSERT_TRUE (items.next());
        EXPECT_EQ (items.getItem().text, "MIDI Program Change switches presets");
        EXPECT_EQ (items.getItem().isTicked, ! expected);

        // Choosing the item flips both the running processor and the saved options.
        editor->handleTitleMenuResult (FretwerkAudioProcessorEditor::programChangeItem);
        EXPECT_EQ (processor.isProgramChangeEnabled(), expected);
        EXPECT_EQ (UserOptions::load().programChangeSwitchesPresets, expected);
    }
    // A result of 0 changes nothing, so the off state left by the second pass remains.
    editor->handleTitleMenuResult (0);   // the menu dismissed
    EXPECT_FALSE (processor.isProgramChangeEnabled());
    UserOptions::getFile().deleteFile();
}

TEST_F (EditorFixture, RightClickLearnsAndUnlearns)
{
    open();
    editor->controlKnobs[1].startLearn();                     // what its right click does
    // Arming learn on a knob sets the processor's learn index to that knob's parameter, 4, marks
    // the knob's caption switch as well, and shows the notice.
    editor->changeListenerCallback (&editor->controlKnobs[1]);
    EXPECT_EQ (processor.midiLearnIndex.load(), 4);
    EXPECT_TRUE (editor->controlSwitches[1].isLearnPending());
    EXPECT_TRUE (editor->midiLearnNotice->isVisible());

    // The processor learns a controller; the next tick leaves learn mode.
    processor.parameters.setControllerAssignment (4, 21);
    // With the flag set, the next tick sees a finished learn: the marks go and the learn index
    // returns to -1.
    processor.midiLearnChanged = true;
    editor->timerCallback();
    EXPECT_FALSE (editor->controlKnobs[1].isLearnPending());
    EXPECT_EQ (processor.midiLearnIndex.load(), -1);

    // A second right click on the assigned knob removes the controller.
    editor->controlKnobs[1].startLearn();
    // On a knob that already has a controller, learn removes the assignment instead of arming
    // again, and shows the unlearn notice in place of the learn one.
    editor->changeListenerCallback (&editor->controlKnobs[1]);
    EXPECT_EQ (processor.parameters.getControllerAssignment (4), -1);
    EXPECT_TRUE (editor->midiUnlearnNotice->isVisible());
    EXPECT_FALSE (editor->controlKnobs[1].isLearnPending());
}

TEST_F (EditorFixture, RightClickOnAnyAlgorithmButtonMarksAllFourteen)
{
    open();
    editor->algorithmButtons[3].startLearn();
    // All fourteen buttons share the one algorithm parameter, 2, so learning on any of them marks
    // every one.
    editor->changeListenerCallback (&editor->algorithmButtons[3]);
    for (auto& b : editor->algorithmButtons)
        EXPECT_TRUE (b.isLearnPending());
    EXPECT_EQ (processor.midiLearnIndex.load(), 2);
}

TEST_F (EditorFixture, OpenAndCloseRepeatedly)
{
    // Each pass constructs the next editor before the previous one is destroyed; SUCCEED only
    // records that every teardown finished.
    for (int i = 0; i < 20; ++i)
        open();
    editor.reset();
    SUCCEED();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

TEST_F (EditorFixture, ASecondRightClickMovesTheLearnAndMarksTimeOut)
{
    open();
    editor->inputKnob.startLearn();
    // Arming learn on the input knob and then on HOT moves the armed parameter from 0 to 8 and
    // clears the input knob's mark.
    editor->changeListenerCallback (&editor->inputKnob);
    EXPECT_EQ (processor.midiLearnIndex.load(), 0);

    editor->hotSwitch.startLearn();
    editor->changeListenerCallback (&editor->hotSwitch);
    EXPECT_EQ (processor.midiLearnIndex.load(), 8);
    EXPECT_FALSE (editor->inputKnob.isLearnPending());
    EXPECT_TRUE (editor->hotSwitch.isLearnPending());

    // The mark times out; at its next blink the notice stops, the processor stays armed.
    editor->hotSwitch.timerCallback();
    // The notice's blink reaches the editor as this change callback, called here by hand after
    // HOT's timer has expired its mark.
    editor->changeListenerCallback (editor->midiLearnNotice.get());
    EXPECT_FALSE (editor->midiLearnNotice->isVisible());
    EXPECT_FALSE (editor->midiLearnNotice->isBlinking());
    EXPECT_EQ (processor.midiLearnIndex.load(), 8);
}

TEST_F (EditorFixture, OutOfRangeStoredIndexesSelectRealButtonsAndItems)
{
    // Both stored values lie outside 0 to 1; the editor falls back to the first pedal button and
    // the chooser's first item, ID 1, instead of selecting nothing.
    processor.parameters.values[2] = 3.0f;    // plain ALGO 39
    processor.parameters.values[7] = -1.0f;   // plain IMPULSE -7
    processor.applyAllParameters();
    open();
    EXPECT_TRUE (editor->algorithmButtons[0].getState());
    EXPECT_EQ (editor->impulseChooser.getSelectedId(), 1);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
