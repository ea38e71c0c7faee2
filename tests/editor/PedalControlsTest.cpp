/*
 * Drives the knob, switch and pedal selector components with synthetic mouse, wheel and key events
 * from the EditorTest helpers. It checks value, state, learn mode, painted pixels and how many
 * announcements a listener hears synchronously. A right click puts a control into a pending learn
 * state that blocks edits until timerCallback, called directly in place of the timeout, clears it.
 * Knobs move 0.01 per dragged pixel and 0.05 per wheel unit within 0..1. Switches toggle
 * themselves, while selectors only announce and leave their state to the owner.
 */
#include "editor/KnobComponent.h"
#include "editor/SelectorComponent.h"
#include "editor/SwitchComponent.h"
#include "editor/EditorTestSupport.h"

namespace
{
class Knob : public EditorTest
{
protected:
    // 47 x 47 is the knob picture's size; the pointer test below takes its centre as 23.
    Knob() { knob.setBounds (0, 0, 47, 47); }

    // dy is the vertical offset from (20, 20), negative upwards; the press point given with each
    // drag is (20, 20) too.
    void dragTo (float dy) { knob.mouseDrag (mouseAt (knob, { 20.0f, 20.0f + dy }, leftButton, 1, { 20.0f, 20.0f })); }
    // Ending the gesture resets where the next drag counts from, which
    // ReleaseStartsTheNextDragFromZero relies on.
    void release()         { knob.mouseUp (mouseAt (knob, { 20.0f, 20.0f }, leftButton)); }
    void doubleClick()     { knob.mouseDown (mouseAt (knob, { 20.0f, 20.0f }, leftButton, 2)); }
    void rightClick()      { knob.mouseDown (mouseAt (knob, { 20.0f, 20.0f }, rightButton)); }
    void wheel (float dy)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = dy;
        // Each unit of deltaY moves the value by 0.05, so 0.25 goes to 0.3 and −2 takes 1.0 to
        // 0.9.
        knob.mouseWheelMove (mouseAt (knob, { 20.0f, 20.0f }, {}), details);
    }

    KnobComponent knob;
};
} // namespace

// From 0.2, 150 pixels up would reach 1.7 but stops at 1.0; going back to 140 pixels gives 0.9 at
// once, so the 50 clamped pixels are not owed first. After a release, a 0.4-pixel drag rounds to
// no step while 0.6 rounds to one, taking 0.3 to 0.29.
TEST_F (Knob, DragSweepsInWholePixelHundredthsAndTurnsBackAtOnce)
{
    AnnouncementCounter listener (knob);
    knob.setValue (0.2f);
    dragTo (-150.0f);
    EXPECT_FLOAT_EQ (knob.getValue(), 1.0f);
    dragTo (-140.0f);
    EXPECT_NEAR (knob.getValue(), 0.9f, 1.0e-6f);
    EXPECT_EQ (listener.count, 0) << "drags announce asynchronously";

    release();
    knob.setValue (0.3f);
    dragTo (0.4f);
    EXPECT_FLOAT_EQ (knob.getValue(), 0.3f);
    dragTo (0.6f);
    EXPECT_NEAR (knob.getValue(), 0.29f, 1.0e-6f);
}

// Two separate 10-pixel drags must add 0.1 each (0.5 to 0.7), rather than the second being read as
// no further movement.
TEST_F (Knob, ReleaseStartsTheNextDragFromZero)
{
    knob.setValue (0.5f);
    dragTo (-10.0f);
    release();
    dragTo (-10.0f);
    EXPECT_NEAR (knob.getValue(), 0.7f, 1.0e-6f);
}

// A left double click resets to 0.5 and the listener hears it before mouseDown returns; a single
// left press leaves the value alone.
TEST_F (Knob, DoubleClickCentresAndAnnouncesSynchronously)
{
    AnnouncementCounter listener (knob);
    knob.setValue (0.9f);
    doubleClick();
    EXPECT_FLOAT_EQ (knob.getValue(), 0.5f);
    EXPECT_EQ (listener.count, 1);

    knob.setValue (0.9f);
    knob.mouseDown (mouseAt (knob, { 20.0f, 20.0f }, leftButton, 1));
    EXPECT_FLOAT_EQ (knob.getValue(), 0.9f) << "a single press changes nothing";
}

// During learn, a double click, a drag and a wheel move are all ignored and nothing is announced.
// The blocked drag leaves no tracked distance, so after expiry a drag to the same 30 pixels up
// still adds the full 0.3 on top of the wheel's 0.05.
TEST_F (Knob, LearnMarkBlocksEditsUntilItExpires)
{
    AnnouncementCounter listener (knob);
    knob.setValue (0.25f);
    rightClick();
    EXPECT_TRUE (knob.isLearnPending());
    EXPECT_EQ (listener.count, 0) << "the learn click announces asynchronously";

    doubleClick();
    dragTo (-30.0f);
    wheel (1.0f);
    EXPECT_FLOAT_EQ (knob.getValue(), 0.25f);
    EXPECT_EQ (listener.count, 0);

    knob.timerCallback(); // the 5000 ms learn timeout
    EXPECT_FALSE (knob.isLearnPending());
    wheel (1.0f);
    EXPECT_NEAR (knob.getValue(), 0.3f, 1.0e-6f);
    dragTo (-30.0f);
    EXPECT_NEAR (knob.getValue(), 0.6f, 1.0e-6f);
}

TEST_F (Knob, WheelStepsAndClamps)
{
    knob.setValue (0.98f);
    wheel (1.0f);
    EXPECT_FLOAT_EQ (knob.getValue(), 1.0f);
    wheel (-2.0f);
    EXPECT_NEAR (knob.getValue(), 0.9f, 1.0e-6f);
}

// The keyboard moves a knob as the mouse does, in a drag's pixels (one for an arrow, ten for
// Page Up or Down), and announces every move at once; keys with modifiers stay the host's.
struct KnobKeyCase { float start; int key; juce::ModifierKeys mods; bool learning; bool consumed; float expected; int announced; };

class KnobKeys : public EditorTest, public ::testing::WithParamInterface<KnobKeyCase> {};

TEST_P (KnobKeys, StepLikeTheMouseAndAnnounceAtOnce)
{
    const auto c = GetParam();
    KnobComponent knob;
    knob.setValue (c.start);
    if (c.learning)
        knob.startLearn();
    // The listener is attached after startLearn, so only what the key press itself announces is
    // counted.
    AnnouncementCounter listener (knob);
    EXPECT_EQ (knob.keyPressed (juce::KeyPress (c.key, c.mods, 0)), c.consumed);
    EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-6f);
    EXPECT_EQ (listener.count, c.announced);
}

// Arrows step 0.01 and Page keys 0.1, Home and End jump to the ends, and a key that leaves the
// value unchanged announces nothing. While learning, an unmodified arrow is consumed but ignored;
// Ctrl with an arrow and Space are reported as not consumed.
INSTANTIATE_TEST_SUITE_P (Keys, KnobKeys, ::testing::Values (
    KnobKeyCase { 0.5f, juce::KeyPress::upKey, {}, false, true, 0.51f, 1 },
    KnobKeyCase { 0.5f, juce::KeyPress::rightKey, {}, false, true, 0.51f, 1 },
    KnobKeyCase { 0.5f, juce::KeyPress::downKey, {}, false, true, 0.49f, 1 },
    KnobKeyCase { 0.5f, juce::KeyPress::leftKey, {}, false, true, 0.49f, 1 },
    KnobKeyCase { 0.5f, juce::KeyPress::pageUpKey, {}, false, true, 0.6f, 1 },
    KnobKeyCase { 0.5f, juce::KeyPress::pageDownKey, {}, false, true, 0.4f, 1 },
    KnobKeyCase { 0.5f, juce::KeyPress::homeKey, {}, false, true, 0.0f, 1 },
    KnobKeyCase { 0.5f, juce::KeyPress::endKey, {}, false, true, 1.0f, 1 },
    KnobKeyCase { 0.95f, juce::KeyPress::pageUpKey, {}, false, true, 1.0f, 1 },     // clamped
    KnobKeyCase { 0.0f, juce::KeyPress::downKey, {}, false, true, 0.0f, 0 },        // nothing moved, nothing said
    KnobKeyCase { 0.5f, juce::KeyPress::upKey, {}, true, true, 0.5f, 0 },           // waiting for a controller
    KnobKeyCase { 0.5f, juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, false, false, 0.5f, 0 },
    KnobKeyCase { 0.5f, juce::KeyPress::spaceKey, {}, false, false, 0.5f, 0 }));

struct PointerCase { float value; float degrees; };

class KnobPointer : public EditorTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P (KnobPointer, PointsAtItsAngleAndIsDrawnThere)
{
    const auto [value, degrees] = GetParam();
    // pointerAngle maps 0 to 150 degrees, 0.5 to 270 and 1 to 390, shown as 30 after fmod, a
    // 240-degree sweep; angles grow clockwise on screen because y points down.
    const float angle = KnobComponent::pointerAngle (value);
    EXPECT_NEAR (std::fmod (juce::radiansToDegrees (angle), 360.0f), degrees, 1.0e-3f);

    KnobComponent knob;
    knob.setBounds (0, 0, 47, 47);
    knob.setValue (value);
    const auto image = paintOf (knob);

    // Halfway along the pointer (0.3 of the picture's size from the centre) it is white;
    // the opposite side of the cap is not.
    const auto at = [&] (float a) { return image.getPixelAt (juce::roundToInt (23.0f + 14.1f * std::cos (a)),
                                                             juce::roundToInt (23.0f + 14.1f * std::sin (a))); };
    // The point along the pointer must be brighter than 0.75 and the opposite point through the
    // centre darker than 0.5, so a pointer drawn at the wrong angle fails one of the two.
    EXPECT_GT (at (angle).getBrightness(), 0.75f);
    EXPECT_LT (at (angle + juce::MathConstants<float>::pi).getBrightness(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P (Ends, KnobPointer,
    ::testing::Values (PointerCase { 0.0f, 150.0f }, PointerCase { 0.5f, 270.0f }, PointerCase { 1.0f, 30.0f }));

//==========================================================================================
struct PressCase { int clicks; bool right; bool toggles; int synchronous; bool learns; };

class SwitchPress : public EditorTest, public ::testing::WithParamInterface<PressCase> {};

// Only a single left click toggles and announces synchronously; a single right click starts learn
// instead, and double clicks with either button do nothing.
TEST_P (SwitchPress, OnlyASingleLeftClickToggles)
{
    const auto c = GetParam();
    SwitchComponent sw;
    // 12 x 32 is the on picture's size; the off picture is one row shorter.
    sw.setBounds (0, 0, 12, 32);
    AnnouncementCounter listener (sw);
    sw.mouseDown (mouseAt (sw, { 6.0f, 10.0f }, c.right ? rightButton : leftButton, c.clicks));
    EXPECT_EQ (sw.getState(), c.toggles);
    EXPECT_EQ (listener.count, c.synchronous);
    EXPECT_EQ (sw.isLearnPending(), c.learns);
}

INSTANTIATE_TEST_SUITE_P (Presses, SwitchPress,
    ::testing::Values (PressCase { 1, false, true, 1, false },
                       PressCase { 2, false, false, 0, false },
                       PressCase { 1, true, false, 0, true },
                       PressCase { 2, true, false, 0, false }));

// A click made while learning is ignored; once timerCallback ends learn, the same click turns the
// switch on. The whole 12 x 32 area is then compared with the off painting, since a single
// differing pixel is enough.
TEST_F (EditorTest, SwitchIgnoresClicksWhileLearnPendingAndDrawsItsTwoPictures)
{
    SwitchComponent sw;
    sw.setBounds (0, 0, 12, 32);
    const auto off = paintOf (sw);
    sw.startLearn();
    sw.mouseDown (mouseAt (sw, { 6.0f, 10.0f }, leftButton));
    EXPECT_FALSE (sw.getState());
    sw.timerCallback();
    sw.mouseDown (mouseAt (sw, { 6.0f, 10.0f }, leftButton));
    EXPECT_TRUE (sw.getState());

    // The lever sits at the other end: some pixel near the top or bottom differs.
    const auto on = paintOf (sw);
    bool differs = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 12; ++x)
            differs = differs || on.getPixelAt (x, y) != off.getPixelAt (x, y);
    EXPECT_TRUE (differs);
}

// Return and Space do what a left click does, on a switch and on a pedal button alike. (The key
// is kept as its code and modifiers: a KeyPress in a test parameter would outlive the
// framework's count of its objects.)
struct ActivationCase { int keyCode; int modifiers; bool learning; bool consumed; int announced; };

class ActivationKeys : public EditorTest, public ::testing::WithParamInterface<ActivationCase> {};

// Each key goes to both a switch and a selector; both must consume it alike and announce only for
// unmodified Return or Space outside learn, the only case in which the switch turns on.
TEST_P (ActivationKeys, ActLikeALeftClick)
{
    const auto c = GetParam();
    const juce::KeyPress key (c.keyCode, juce::ModifierKeys (c.modifiers), 0);
    SwitchComponent sw;
    SelectorComponent button;
    if (c.learning)
    {
        sw.startLearn();
        button.startLearn();
    }
    AnnouncementCounter switchHeard (sw), buttonHeard (button);
    EXPECT_EQ (sw.keyPressed (key), c.consumed);
    EXPECT_EQ (button.keyPressed (key), c.consumed);
    EXPECT_EQ (sw.getState(), c.announced == 1);
    EXPECT_EQ (switchHeard.count, c.announced);
    EXPECT_EQ (buttonHeard.count, c.announced);
    EXPECT_FALSE (button.getState()) << "the owner decides what a pedal button's press does";
}

// During learn, Space is still consumed but does nothing; Shift with Return and a plain letter are
// not consumed.
INSTANTIATE_TEST_SUITE_P (Keys, ActivationKeys, ::testing::Values (
    ActivationCase { juce::KeyPress::returnKey, 0, false, true, 1 },
    ActivationCase { juce::KeyPress::spaceKey, 0, false, true, 1 },
    ActivationCase { juce::KeyPress::spaceKey, 0, true, true, 0 },
    ActivationCase { juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, false, false, 0 },
    ActivationCase { 'a', 0, false, false, 0 }));

//==========================================================================================
enum class SelectorAction { leftClick, rightClick, enter, leave };
struct SelectorCase { SelectorAction action; int lastEvent; int synchronous; bool learns; };

class SelectorEvents : public EditorTest, public ::testing::WithParamInterface<SelectorCase> {};

// The last event reads 0 after either click, 1 after entering and 2 after leaving. Only a left
// click announces synchronously, a right click starts learn, and no action sets the state.
TEST_P (SelectorEvents, AnnouncesWithoutChangingItsState)
{
    const auto c = GetParam();
    SelectorComponent button;
    button.setBounds (0, 0, 30, 30);
    AnnouncementCounter listener (button);
    const auto e = mouseAt (button, { 15.0f, 15.0f }, c.action == SelectorAction::rightClick ? rightButton : leftButton);

    // The button is entered first and the count reset, so every case starts from a last event of 1
    // and counts only its own action.
    button.mouseEnter (mouseAt (button, { 15.0f, 15.0f }, {}));
    listener.count = 0;
    switch (c.action)
    {
        case SelectorAction::leftClick:  button.mouseDown (e); break;
        case SelectorAction::rightClick: button.mouseDown (e); break;
        case SelectorAction::enter:      button.mouseEnter (e); break;
        case SelectorAction::leave:      button.mouseExit (e); break;
    }
    EXPECT_EQ (button.getLastEvent(), c.lastEvent);
    EXPECT_EQ (listener.count, c.synchronous);
    EXPECT_EQ (button.isLearnPending(), c.learns);
    EXPECT_FALSE (button.getState());
}

INSTANTIATE_TEST_SUITE_P (Actions, SelectorEvents,
    ::testing::Values (SelectorCase { SelectorAction::leftClick, 0, 1, false },
                       SelectorCase { SelectorAction::rightClick, 0, 0, true },
                       SelectorCase { SelectorAction::enter, 1, 0, false },
                       SelectorCase { SelectorAction::leave, 2, 0, false }));

TEST_F (EditorTest, SelectorLeftClickIsIgnoredWhileLearnPending)
{
    SelectorComponent button;
    button.setBounds (0, 0, 30, 30);
    AnnouncementCounter listener (button);
    // Leaving first sets the last event to 2; the left click made during learn must leave it at 2
    // and announce nothing, so the click is dropped before it is recorded.
    button.mouseExit (mouseAt (button, { 15.0f, 15.0f }, {}));
    button.startLearn();
    button.mouseDown (mouseAt (button, { 15.0f, 15.0f }, leftButton));
    EXPECT_EQ (button.getLastEvent(), 2);
    EXPECT_EQ (listener.count, 0);
}

struct DiscCase { bool selected; bool pending; juce::uint32 argb; };

class SelectorDisc : public EditorTest, public ::testing::WithParamInterface<DiscCase> {};

TEST_P (SelectorDisc, FillsTheDiscInItsStateColour)
{
    const auto c = GetParam();
    // fillColour is checked directly and then against the painted centre pixel: pending learn
    // paints pure red when selected and a lighter red when not, and outside learn, selected is
    // white and unselected grey.
    EXPECT_EQ (SelectorComponent::fillColour (c.selected, c.pending).getARGB(), c.argb);

    SelectorComponent button;
    button.setBounds (0, 0, 30, 30);
    button.setState (c.selected);
    if (c.pending)
        button.startLearn();
    const auto image = paintOf (button);
    EXPECT_EQ (image.getPixelAt (15, 15).getARGB(), c.argb);
    // Centred at (15, 15), the disc's top edge reaches y 4, while the corner (1, 1) lies outside
    // it and must stay fully transparent.
    EXPECT_LT (image.getPixelAt (15, 4).getBrightness(), image.getPixelAt (15, 15).getBrightness())
        << "a black rim at the top of the 22-pixel disc";
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
}

INSTANTIATE_TEST_SUITE_P (States, SelectorDisc,
    ::testing::Values (DiscCase { true, true, 0xFFFF0000 }, DiscCase { false, true, 0xFFFF5555 },
                       DiscCase { true, false, 0xFFFFFFFF }, DiscCase { false, false, 0xFF808080 }));
