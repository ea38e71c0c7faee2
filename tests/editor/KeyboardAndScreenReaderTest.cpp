/*
 * Exercises the editor inside a HeadlessWindow, so keys, Tab traversal and accessibility handlers
 * travel the framework's normal routes instead of direct callback calls. WindowFixture opens an
 * editor for a chosen pedal in the first slot, wraps it in the window and attaches a HostSpy;
 * heard() condenses the spy's log by kind, so a test can assert that an edit produced exactly one
 * begin and one end for one parameter. Parameterised suites cover every control's role, title and
 * value, the Tab order for three pedal layouts, and edits made from keys and from a screen reader.
 */
#include "editor/FretwerkAudioProcessorEditor.h"
#include "editor/EditorTestSupport.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// The window as the keyboard and screen readers meet it, through the framework's own paths:
// keys delivered to the window and passed up from the focused control, Tab moving the focus,
// and each control's accessibility handler.
namespace
{
using Editor = FretwerkAudioProcessorEditor;
using Role = juce::AccessibilityRole;

struct WindowFixture : EditorTest
{
    juce::TemporaryFile gameSettings { ".ini" };
    FretwerkAudioProcessor processor;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<HeadlessWindow> window;
    HostSpy spy;

    // Any previous window goes before its editor, because the window holds the editor as a child.
    // The pedal is written before construction so the editor shows it, and the spy is attached
    // only afterwards, so writes during construction are not heard.
    void open (int algo = 0)
    {
        window.reset();
        editor.reset();
        // n / 13 spreads pedals 0 to 13 over 0 to 1; pedal 6 becomes about 0.4615.
        processor.setParameter (ParameterBank::indexOf (0, ParameterBank::algo), (float) algo / 13.0f);
        editor = std::make_unique<Editor> (processor);
        editor->aboutTab->getGame().board.settingsFile = gameSettings.getFile();
        editor->aboutTab->getGame().board.bestScore = 0;
        window = std::make_unique<HeadlessWindow> (*editor);
        processor.addListener (&spy);
    }

    // Same order as open: spy off, then window, then editor.
    ~WindowFixture() override
    {
        processor.removeListener (&spy);
        window.reset();
        editor.reset();
    }

    // Keys carry a key code and modifiers but no text character.
    bool press (int keyCode, juce::ModifierKeys mods = {}) { return window->press (juce::KeyPress (keyCode, mods, 0)); }
    // Focus comes first, so the key starts at c and rises towards the window if c leaves it
    // unused.
    bool pressOn (juce::Component& c, int keyCode)         { c.grabKeyboardFocus(); return press (keyCode); }
    static juce::Component* focused()                      { return juce::Component::getCurrentlyFocusedComponent(); }

    // What the host heard of one kind ("begin", "end", "value"), in order.
    juce::String heard (const juce::String& kind) const
    {
        // With events begin 0, a value for 0 and end 0, heard("begin") returns begin 0; the added
        // space keeps one kind from matching a longer word that starts with it.
        juce::StringArray matching;
        for (const auto& e : spy.events)
            if (e.startsWith (kind + " "))
                matching.add (e);
        return matching.joinIntoString (", ");
    }
};

using Pick = std::function<juce::Component& (Editor&)>;

// One row of the expected accessibility table; control picks the component from a live editor,
// since the editor may be rebuilt between rows.
struct Accessible
{
    const char* name;
    int algo;              // the pedal of the shown slot
    Pick control;
    Role role;
    const char* title;
    const char* value;     // nullptr: the control has no value
    int checked;           // -1: not a two-state control
};
} // namespace

// Every kind of control as a screen reader finds it, in the window's reading order.
TEST_F (WindowFixture, EveryControlHasItsRoleTitleAndValue)
{
    // Rows are grouped by pedal, so the editor is rebuilt only when the pedal changes: once for 0,
    // then for 4, 6 and 12.
    const Accessible controls[] {
        { "title band", 0, [] (Editor& e) -> juce::Component& { return e.titleBand; }, Role::button, "About Fretwerk", nullptr, -1 },
        { "first slot", 0, [] (Editor& e) -> juce::Component& { return *e.chainStrip->slotTabs[0]; }, Role::button, "slot 1", "Rureroveza, on", -1 },
        { "second slot", 0, [] (Editor& e) -> juce::Component& { return *e.chainStrip->slotTabs[1]; }, Role::button, "slot 2", "Rureroveza, off", -1 },
        { "preset chooser", 0, [] (Editor& e) -> juce::Component& { return *e.presetChooser; }, Role::comboBox, "preset", "---- default ----", -1 },
        { "previous preset", 0, [] (Editor& e) -> juce::Component& { return e.previousPresetButton; }, Role::button, "previous preset", nullptr, -1 },
        { "next preset", 0, [] (Editor& e) -> juce::Component& { return e.nextPresetButton; }, Role::button, "next preset", nullptr, -1 },
        { "pedal", 0, [] (Editor& e) -> juce::Component& { return *e.pedalView; }, Role::image, "Rureroveza", nullptr, -1 },
        { "lit pedal button", 0, [] (Editor& e) -> juce::Component& { return e.algorithmButtons[0]; }, Role::radioButton, "Rureroveza", nullptr, 1 },
        { "other pedal button", 0, [] (Editor& e) -> juce::Component& { return e.algorithmButtons[6]; }, Role::radioButton, "Deriv Idiviz", nullptr, 0 },
        { "input meter", 0, [] (Editor& e) -> juce::Component& { return *e.inputMeter; }, Role::progressBar, "input level", "below -40 dB", -1 },
        { "input gain", 0, [] (Editor& e) -> juce::Component& { return e.inputKnob; }, Role::slider, "input", "0.0 dB", -1 },
        { "output gain", 0, [] (Editor& e) -> juce::Component& { return e.outputKnob; }, Role::slider, "output", "0.0 dB", -1 },
        { "output meter", 0, [] (Editor& e) -> juce::Component& { return *e.outputMeter; }, Role::progressBar, "output level", "below -40 dB", -1 },
        { "pedal knob", 0, [] (Editor& e) -> juce::Component& { return e.controlKnobs[1]; }, Role::slider, "feedback", "0.50", -1 },
        { "HOT", 0, [] (Editor& e) -> juce::Component& { return e.hotSwitch; }, Role::toggleButton, "HOT", "normal", 0 },
        { "impulse chooser", 4, [] (Editor& e) -> juce::Component& { return e.impulseChooser; }, Role::comboBox, "impulse", "Impulse 1", -1 },
        { "delay's switch", 6, [] (Editor& e) -> juce::Component& { return e.controlSwitches[3]; }, Role::toggleButton, "sync", "free", 0 },
        { "rotor's switch", 12, [] (Editor& e) -> juce::Component& { return e.controlSwitches[3]; }, Role::toggleButton, "slow/fast", "slow", 0 },
    };

    for (const auto& c : controls)
    {
        SCOPED_TRACE (c.name);
        // Rebuilds when there is no editor yet or when the shown pedal differs from the row's.
        if (editor == nullptr || c.algo != processor.slots[0].currentIndex.load())
            open (c.algo);

        auto* handler = c.control (*editor).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ ((int) handler->getRole(), (int) c.role);
        EXPECT_EQ (handler->getTitle(), juce::String (c.title));

        auto* value = handler->getValueInterface();
        // A row with a value requires a value interface, and a row with nullptr forbids one.
        ASSERT_EQ (value != nullptr, c.value != nullptr);
        if (value != nullptr)
        {
            EXPECT_EQ (value->getCurrentValueAsString(), juce::String (c.value));
        }

        const auto state = handler->getCurrentState();
        // checked -1 means not checkable, 0 checkable and off, and 1 checkable and on.
        EXPECT_EQ (state.isCheckable(), c.checked >= 0);
        EXPECT_EQ (state.isChecked(), c.checked == 1);
    }
}

//==========================================================================================
struct TabCase { int algo; const char* pedalControls; };

class TabOrder : public WindowFixture, public ::testing::WithParamInterface<TabCase> {};

TEST_P (TabOrder, ReadsTheWindowRowByRowAndGoesRound)
{
    open (GetParam().algo);
    // Title band, four slots and three preset controls, then the fourteen pedal buttons by their
    // text, the two gains, the pedal's four controls and HOT: 8 + 14 + 2 + 4 + 1 = 29 stops.
    juce::StringArray expected { "About Fretwerk", "slot 1", "slot 2", "slot 3", "slot 4", "preset", "previous preset", "next preset" };
    for (auto& button : editor->algorithmButtons)
        expected.add (button.getText());
    expected.addArray ({ "input", "output" });
    expected.addTokens (GetParam().pedalControls, "|", {});
    expected.add ("HOT");

    // The host gives the window the keys; Tab goes in at the first control.
    editor->grabKeyboardFocus();
    // Each Tab must be consumed and land on a control that draws a focus outline, does not take
    // focus when clicked, and has room for that outline.
    juce::StringArray reached;
    for (int i = 0; i < expected.size(); ++i)
    {
        EXPECT_TRUE (press (juce::KeyPress::tabKey));
        auto* c = focused();
        ASSERT_NE (c, nullptr);
        reached.add (c->getTitle());
        EXPECT_TRUE (c->hasFocusOutline() && ! c->getMouseClickGrabsKeyboardFocus()) << c->getTitle() << ": a click would take the keys";
        EXPECT_FALSE (c->getBounds().isEmpty()) << c->getTitle() << ": no place for its outline";
    }
    EXPECT_EQ (reached.joinIntoString (" | "), expected.joinIntoString (" | "));

    // A 30th Tab wraps round to the title band, and Shift+Tab from there wraps back to HOT.
    press (juce::KeyPress::tabKey);
    EXPECT_EQ (focused(), &editor->titleBand) << "round to the first";
    press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (focused(), &editor->hotSwitch) << "back to the last";
}

INSTANTIATE_TEST_SUITE_P (Pedals, TabOrder, ::testing::Values (
    TabCase { 0, "delay|feedback|lfo|env" },
    TabCase { 4, "tone|dry|wet|impulse" },      // the convolver's impulse chooser after its knobs
    TabCase { 6, "delay|feedback|sens.|sync" }  // a switch in the fourth place
));

//==========================================================================================
struct EditCase
{
    // perform makes one edit through the fixture; index and expected name the parameter it must
    // write and its normalised value.
    const char* name;
    std::function<void (WindowFixture&)> perform;
    int index;
    float expected;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo (const EditCase& c, std::ostream* os) { *os << c.name; }

// Checks in debug builds that the control has a handler.
juce::AccessibilityHandler& handlerOf (juce::Component& c)
{
    auto* handler = c.getAccessibilityHandler();
    jassert (handler != nullptr);
    return *handler;
}

class UserEdits : public WindowFixture, public ::testing::WithParamInterface<EditCase> {};

// Every edit, from a key or a screen reader, must reach the host as one begin and one end on its
// parameter, with the value within 1e-6.
TEST_P (UserEdits, ReachTheHostAsOneGestureEach)
{
    const auto& c = GetParam();
    open();
    c.perform (*this);
    const auto index = juce::String (c.index);
    EXPECT_EQ (heard ("begin"), "begin " + index);
    EXPECT_EQ (heard ("end"), "end " + index);
    EXPECT_NEAR (processor.getParameter (c.index), c.expected, 1.0e-6f);
}

// Up takes the input gain from 0 to 0.01, End takes a pedal knob to 1, a pedal button writes pedal
// n as n / 13, and switching the third slot on writes parameter 29.
INSTANTIATE_TEST_SUITE_P (KeysAndScreenReaders, UserEdits, ::testing::Values (
    EditCase { "Up on the input gain", [] (auto& f) { f.pressOn (f.editor->inputKnob, juce::KeyPress::upKey); }, 0, 0.01f },
    EditCase { "Page Down on the output gain", [] (auto& f) { f.pressOn (f.editor->outputKnob, juce::KeyPress::pageDownKey); }, 1, 0.4f },
    EditCase { "Left on a pedal knob", [] (auto& f) { f.pressOn (f.editor->controlKnobs[0], juce::KeyPress::leftKey); }, 3, 0.49f },
    EditCase { "End on a pedal knob", [] (auto& f) { f.pressOn (f.editor->controlKnobs[2], juce::KeyPress::endKey); }, 5, 1.0f },
    EditCase { "Space on HOT", [] (auto& f) { f.pressOn (f.editor->hotSwitch, juce::KeyPress::spaceKey); }, 8, 1.0f },
    EditCase { "Return on a pedal button", [] (auto& f) { f.pressOn (f.editor->algorithmButtons[6], juce::KeyPress::returnKey); }, 2, 6.0f / 13.0f },
    EditCase { "reader sets the input gain", [] (auto& f) { handlerOf (f.editor->inputKnob).getValueInterface()->setValue (0.25); }, 0, 0.25f },
    EditCase { "reader toggles HOT", [] (auto& f) { handlerOf (f.editor->hotSwitch).getActions().invoke (juce::AccessibilityActionType::toggle); }, 8, 1.0f },
    EditCase { "reader presses a pedal button", [] (auto& f) { handlerOf (f.editor->algorithmButtons[3]).getActions().invoke (juce::AccessibilityActionType::press); }, 2, 3.0f / 13.0f },
    EditCase { "reader switches slot 3 on", [] (auto& f)
               {
                   handlerOf (*f.editor->chainStrip->slotTabs[2]).getActions().invoke (juce::AccessibilityActionType::toggle);
                   f.editor->chainStrip->dispatchPendingMessages();   // as a menu's choice arrives
               }, 29, 1.0f }),
    [] (const auto& testInfo) { return juce::String (testInfo.param.name).replaceCharacter (' ', '_').toStdString(); });

TEST_F (WindowFixture, ScreenReadersHearTheNewValueInThePanelsWords)
{
    // A reader's setValue updates both what the reader hears and the panel's label: 0.25 gives 5.0
    // dB. Pressing HOT makes it checked, and its value reads hot instead of normal.
    open();
    auto& gain = handlerOf (editor->inputKnob);
    gain.getValueInterface()->setValue (0.25);
    EXPECT_EQ (gain.getValueInterface()->getCurrentValueAsString(), "5.0 dB");
    EXPECT_EQ (editor->inputValueLabel.getText(), "5.0 dB");

    auto& hot = handlerOf (editor->hotSwitch);
    hot.getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_TRUE (hot.getCurrentState().isChecked());
    EXPECT_EQ (hot.getValueInterface()->getCurrentValueAsString(), "hot");
}

TEST_F (WindowFixture, ASlotIsShownAndSwitchedFromTheKeyboard)
{
    open();
    auto& third = *editor->chainStrip->slotTabs[2];
    // Return on a slot that is off is consumed but does not show it; the selection stays on slot
    // 0.
    EXPECT_TRUE (pressOn (third, juce::KeyPress::returnKey));
    EXPECT_EQ (editor->getSelectedSlot(), 0) << "a slot that is off is not shown";

    // Switching the third slot on arrives as a pending message; the slot then plays but is not yet
    // the one shown.
    handlerOf (third).getActions().invoke (juce::AccessibilityActionType::toggle);
    editor->chainStrip->dispatchPendingMessages();
    EXPECT_FALSE (handlerOf (third).getCurrentState().isSelected());
    // Focus is still on the third tab, so Space now shows it.
    EXPECT_TRUE (press (juce::KeyPress::spaceKey));
    EXPECT_EQ (editor->getSelectedSlot(), 2);
    EXPECT_TRUE (handlerOf (third).getCurrentState().isSelected());

    // The last slot that plays stays on.
    auto& first = handlerOf (*editor->chainStrip->slotTabs[0]);
    // Switching the first slot off leaves the third as the only one playing, so the third's toggle
    // afterwards is refused and its value still reads on.
    first.getActions().invoke (juce::AccessibilityActionType::toggle);
    editor->chainStrip->dispatchPendingMessages();
    handlerOf (third).getActions().invoke (juce::AccessibilityActionType::toggle);
    editor->chainStrip->dispatchPendingMessages();
    EXPECT_EQ (handlerOf (third).getValueInterface()->getCurrentValueAsString(), "Rureroveza, on");
}

TEST_F (WindowFixture, EscapeEndsMidiLearnEvenAfterTheMarksTimedOut)
{
    open();
    editor->hotSwitch.grabKeyboardFocus();
    // With no learn armed, Escape is not consumed and returns false, leaving the key to whatever
    // holds the window.
    EXPECT_FALSE (press (juce::KeyPress::escapeKey)) << "nothing to end: the key is the host's";

    for (const bool timedOut : { false, true })
    {
        editor->controlKnobs[1].startLearn();   // what a right click does
        editor->changeListenerCallback (&editor->controlKnobs[1]);
        ASSERT_EQ (processor.midiLearnIndex.load(), 4);
        // The second pass lets the knob's mark time out first; Escape must still clear both marks
        // and the processor's armed index.
        if (timedOut)
            editor->controlKnobs[1].timerCallback();

        EXPECT_TRUE (press (juce::KeyPress::escapeKey));
        EXPECT_FALSE (editor->controlKnobs[1].isLearnPending());
        EXPECT_FALSE (editor->controlSwitches[1].isLearnPending());
        EXPECT_FALSE (editor->midiLearnNotice->isBlinking());
        EXPECT_EQ (processor.midiLearnIndex.load(), -1) << "the processor no longer waits for a controller";
    }
}

TEST_F (WindowFixture, AboutPageAndGameFromTheKeyboard)
{
    open();
    // Return on the focused title band opens the about page and moves focus onto it.
    EXPECT_TRUE (pressOn (editor->titleBand, juce::KeyPress::returnKey));
    auto& about = *editor->aboutTab;
    EXPECT_TRUE (about.isVisible());
    EXPECT_EQ (focused(), &about);

    for (int i = 0; i < 3; ++i)
    {
        press (juce::KeyPress::tabKey);
        EXPECT_TRUE (about.isParentOf (focused())) << "Tab stays on the page, off the controls under it";
    }

    // The arrows knock on the page's two corners as the mouse does.
    for (const int area : AboutTab::secretSequence)
        press (area == AboutTab::leftArea ? juce::KeyPress::leftKey : juce::KeyPress::rightKey);
    // The arrow sequence reveals the game, which takes focus from the page.
    auto& game = about.getGame();
    EXPECT_TRUE (game.isVisible());
    EXPECT_EQ (focused(), &game);

    // Each Escape closes one layer, the game first and then the page, and focus steps back one
    // layer each time.
    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_FALSE (game.isVisible());
    EXPECT_EQ (focused(), &about);

    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (focused(), &editor->titleBand) << "the keys go back where they came from";
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
