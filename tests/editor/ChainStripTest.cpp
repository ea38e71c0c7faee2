/*
 * Tests editor components by calling their handlers directly. GadgetChainerComponent is a strip of
 * four squares with enable marks, selection, context menus and swaps, which it announces as change
 * broadcasts. ComponentPedalAnim's slide is stepped one timerCallback at a time, and the MIDI
 * learn chooser and notices are checked too. click builds synthetic mouse events, items flattens a
 * menu for comparison, and dispatchPendingMessages delivers asynchronous broadcasts when a test
 * counts them.
 */
#include "editor/ComponentPedalAnim.h"
#include "editor/GadgetChainerComponent.h"
#include "editor/MidiLearnComponents.h"

#include <gtest/gtest.h>

namespace
{
struct Announcements final : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// Lists the top-level items of a menu as ID and text pairs, in menu order.
std::vector<std::pair<int, juce::String>> items (const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        out.push_back ({ it.getItem().itemID, it.getItem().text });
    return out;
}

// A mouse event at the point at, with the given modifiers and click count, and c as both the event
// and the originating component.
juce::MouseEvent click (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0,
                             &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), clicks, false);
}

struct StripFixture : ::testing::Test
{
    // Declared first so the JUCE GUI setup exists before the strip is built and outlives it.
    juce::ScopedJuceInitialiser_GUI gui;
    GadgetChainerComponent strip { nullptr };
    Announcements heard;

    StripFixture()
    {
        // 97 pixels wide, the width whose square boundaries the next test checks.
        strip.setSize (97, 35);
        strip.addChangeListener (&heard);
    }
    ~StripFixture() override { strip.removeChangeListener (&heard); }
};
} // namespace

TEST_F (StripFixture, SquaresOfTheNinetySevenPixelStrip)
{
    // The four squares are 26, 24, 24 and 23 pixels wide.
    for (auto [x, square] : { std::pair { 0, 0 }, { 25, 0 }, { 26, 1 }, { 49, 1 }, { 50, 2 }, { 73, 2 }, { 74, 3 }, { 96, 3 } })
        EXPECT_EQ (strip.squareAt (x), square) << x;
}

TEST_F (StripFixture, DisablingTheShownSlotShowsTheLowestEnabledOneLater)
{
    strip.slotEnabled[2] = true;
    strip.selectedSlot = 2;
    // Menu result 1 on slot 2 toggles its enable mark. Slot 2 was shown, so the selection falls to
    // slot 0, the lowest slot still enabled.
    strip.handleMenuResult (2, 1);
    EXPECT_FALSE (strip.slotEnabled[2]);
    EXPECT_EQ (strip.selectedSlot, 0);
    EXPECT_EQ (heard.count, 0);                  // asynchronous
    strip.dispatchPendingMessages();
    EXPECT_EQ (heard.count, 1);
}

TEST_F (StripFixture, MenusOfEnabledAndDisabledSlots)
{
    using Items = std::vector<std::pair<int, juce::String>>;
    // Slot 0 starts as the only enabled slot. Swap items have ID 10 plus the target index, so 13
    // swaps with index 3, shown as slot 4.
    EXPECT_EQ (items (strip.buildMenu (0)),
               (Items { { 11, "Swap with slot 2" }, { 12, "Swap with slot 3" }, { 13, "Swap with slot 4" } }));
    EXPECT_EQ (items (strip.buildMenu (1)), (Items { { 1, "Enable this slot" } }));

    strip.handleMenuResult (1, 1);
    EXPECT_TRUE (strip.slotEnabled[1]);
    EXPECT_EQ (strip.selectedSlot, 0);           // enabling does not select
    // With a second slot enabled, slot 0's menu gains a Disable item at the top.
    EXPECT_EQ (items (strip.buildMenu (0)).front().second, juce::String ("Disable this slot"));
}

TEST_F (StripFixture, SwapMovesTheEnableMarksAndAnnouncesAtOnce)
{
    // The swap itself is left to the listener through swapPending, swapFrom and swapTo, while the
    // enable marks and the selection move at once.
    strip.handleMenuResult (0, 13);
    EXPECT_TRUE (strip.swapPending);
    EXPECT_EQ (strip.swapFrom, 0);
    EXPECT_EQ (strip.swapTo, 3);
    EXPECT_FALSE (strip.slotEnabled[0]);
    EXPECT_TRUE (strip.slotEnabled[3]);
    EXPECT_EQ (strip.selectedSlot, 3);
    EXPECT_EQ (heard.count, 1);                  // synchronous
}

TEST_F (StripFixture, LeftClickSelectsOnlyEnabledSquares)
{
    // x 60 lies in square 2, which is disabled here, so the click changes nothing.
    strip.mouseDown (click (strip, { 60.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (strip.selectedSlot, 0);
    EXPECT_EQ (heard.count, 0);

    strip.slotEnabled[2] = true;
    strip.mouseDown (click (strip, { 60.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (strip.selectedSlot, 2);
    EXPECT_EQ (heard.count, 1);
}

TEST (ComponentPedalAnim, CubicEaseOutOverTenSteps)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component parent;
    parent.setSize (732, 430);
    ComponentPedalAnim view (juce::Font (24.0f));
    parent.addAndMakeVisible (view);
    view.setBounds (0, 63, 732, 300);

    // Each timerCallback advances one of ten steps. x is minus floor (width · (1 - (1 - t)^3)), so
    // t 0.1 gives 0.271 of 732 and t 0.5 gives 0.875.
    view.slideOutToLeft();
    EXPECT_TRUE (view.isAnimating);
    std::vector<int> xs;
    for (int i = 0; i < 10; ++i)
    {
        view.timerCallback();
        xs.push_back (view.getX());
    }
    EXPECT_EQ (xs[0], -(int) std::floor (0.271 * 732));
    EXPECT_EQ (xs[4], -(int) std::floor (0.875 * 732));
    EXPECT_EQ (xs[9], -732);
    EXPECT_EQ (view.getY(), 63);
    // An eleventh tick ends the slide and hides the view.
    view.timerCallback();
    EXPECT_FALSE (view.isAnimating);
    EXPECT_FALSE (view.isVisible());             // slid out: hidden

    // Sliding back in takes eleven ticks to reach x 0, and the view is shown again.
    view.slideInFromRight();
    for (int i = 0; i < 11; ++i)
        view.timerCallback();
    EXPECT_EQ (view.getX(), 0);
    EXPECT_TRUE (view.isVisible());
}

TEST (MidiLearnNotices, RightClickMarksTheImpulseChooserWithoutOpeningIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ComboBoxMIDILearn box;
    box.setSize (150, 19);
    box.addItem ("Impulse 1", 1);
    Announcements heard;
    box.addChangeListener (&heard);
    // A right click marks a MIDI learn as pending instead of opening the list, and announces it
    // asynchronously.
    box.mouseDown (click (box, { 10.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (box.isLearnPending());
    EXPECT_FALSE (box.isPopupActive());
    box.dispatchPendingMessages();
    EXPECT_EQ (heard.count, 1);
    box.stopLearn();
    EXPECT_FALSE (box.isLearnPending());
    box.removeChangeListener (&heard);

    MIDIUnlearnComponent unlearn (nullptr);
    // A flash stays visible until the next timer tick.
    unlearn.flash();
    EXPECT_TRUE (unlearn.isVisible());
    unlearn.timerCallback();
    EXPECT_FALSE (unlearn.isVisible());

    MIDILearnComponent learn (nullptr);
    // Blinking toggles visibility on each tick; stopBlinking hides the component.
    learn.startBlinking();
    EXPECT_TRUE (learn.isVisible());
    learn.timerCallback();
    EXPECT_FALSE (learn.isVisible());
    learn.timerCallback();
    EXPECT_TRUE (learn.isVisible());
    learn.stopBlinking();
    EXPECT_FALSE (learn.isVisible());
}
