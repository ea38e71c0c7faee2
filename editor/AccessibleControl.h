#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// How the window's controls meet the keyboard and screen readers, shared by every widget.
namespace AccessibleControl
{
// A control that Tab reaches. A click never gives it the keys: the host's own shortcuts (the
// space bar that starts its transport) keep working for whoever uses the mouse, and so the
// focus outline only ever shows while the keyboard is in use.
inline void reachWithTab (juce::Component& control)
{
    control.setWantsKeyboardFocus (true);
    control.setMouseClickGrabsKeyboardFocus (false);
    control.setHasFocusOutline (true);
}

// Return or Space, without modifiers: what a left click does.
inline bool isActivation (const juce::KeyPress& key)
{
    return key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey;
}

// Shift+F10: what a right click opens, the keyboard's usual way to a context menu.
inline bool isMenuKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress (juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);
}

// A value that screen readers read as text and never write.
class TextValue final : public juce::AccessibilityTextValueInterface
{
public:
    explicit TextValue (std::function<juce::String()> readText) : read (std::move (readText)) {}

    bool isReadOnly() const override                       { return true; }
    juce::String getCurrentValueAsString() const override  { return read(); }
    void setValueAsString (const juce::String&) override   {}

private:
    std::function<juce::String()> read;
};

// A handler whose state says more than focus: a switch that is on, the lit pedal button, the
// shown slot. The state is read when a screen reader asks, never stored.
class Handler final : public juce::AccessibilityHandler
{
public:
    using StateOf = std::function<juce::AccessibleState (juce::AccessibleState)>;

    Handler (juce::Component& control, juce::AccessibilityRole controlRole, juce::AccessibilityActions controlActions,
             Interfaces controlInterfaces, StateOf extraState = {})
        : juce::AccessibilityHandler (control, controlRole, std::move (controlActions), std::move (controlInterfaces)),
          stateOf (std::move (extraState))
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        const auto state = juce::AccessibilityHandler::getCurrentState();
        return stateOf != nullptr ? stateOf (state) : state;
    }

    // A two-state control: checkable, and checked while on.
    static StateOf checkedWhile (std::function<bool()> isOn)
    {
        return [isOn] (juce::AccessibleState s) { return isOn() ? s.withCheckable().withChecked() : s.withCheckable(); };
    }

private:
    StateOf stateOf;
};

// Tells screen readers that the value a control shows has changed, however it changed.
inline void announceValue (juce::Component& control)
{
    if (auto* handler = control.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}
} // namespace AccessibleControl
