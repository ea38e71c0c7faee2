/*
 * Holds the impulse combo box, which wears its own learn mark and asks to learn through itself. It
 * also holds two red text notices painted by paintNotice. One blinks every 800 ms while the editor
 * waits for a controller and reports each blink as a change. The other shows for two seconds after
 * a controller is unassigned and then hides itself.
 */
#include "MidiLearnComponents.h"

#include "AccessibleControl.h"

namespace
{
void paintNotice (juce::Graphics& g, const juce::Component& c, const juce::Font& font, const char* text)
{
    g.setFont (font);
    g.setColour (juce::Colour (0xffff0000));
    g.drawFittedText (text, 0, 0, c.getWidth(), c.getHeight(), juce::Justification::centred, 1);
}
} // namespace

// The box is both the marked control and the broadcaster, so a learn request reaches whatever
// listens to the box.
ComboBoxMIDILearn::ComboBoxMIDILearn() : LearnMark (*this, *this)
{
    setTitle ("impulse");
    AccessibleControl::reachWithTab (*this);
}

void ComboBoxMIDILearn::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();

    // The shown text is a label of its own, made anew with every look: a click on it must not
    // take the keys either.
    for (auto* child : getChildren())
        child->setMouseClickGrabsKeyboardFocus (false);
}

std::unique_ptr<juce::AccessibilityHandler> ComboBoxMIDILearn::createAccessibilityHandler()
{
    // Pressing the box and asking for its menu both open the list.
    const auto open = [this] { showPopup(); };
    return std::make_unique<AccessibleControl::Handler> (
        *this, juce::AccessibilityRole::comboBox,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, open)
                                    .addAction (juce::AccessibilityActionType::showMenu, open),
        juce::AccessibilityHandler::Interfaces { std::make_unique<AccessibleControl::TextValue> ([this] { return getText(); }) });
}

void ComboBoxMIDILearn::mouseDown (const juce::MouseEvent& e)
{
    if (learnOnRightClick (e))
        return;   // the list stays closed: this click asks to learn
    juce::ComboBox::mouseDown (e);
}

void ComboBoxMIDILearn::paint (juce::Graphics& g)
{
    // The colour is set on every paint, so the box turns red or clear to match the mark as it
    // stands.
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (isLearnPending() ? 0xffff0000 : 0x00000000));
    juce::ComboBox::paint (g);
}

//======================================================================================
MIDILearnComponent::MIDILearnComponent (const CustomLookAndFeel* laf)
    : noticeFont (laf != nullptr ? laf->getPanelFont (true) : juce::Font (16.0f))
{
}

void MIDILearnComponent::paint (juce::Graphics& g)
{
    // The notice text is centred on one line, fitted to the component.
    paintNotice (g, *this, noticeFont, "MIDI LEARN");
}

void MIDILearnComponent::timerCallback()
{
    // Each blink also lets the editor check whether any learn mark is still on.
    setVisible (! isVisible());
    // Visibility flips on each tick, so the notice shows for 800 ms and hides for 800 ms.
    sendChangeMessage();
}

void MIDILearnComponent::startBlinking()
{
    startTimer (800);
    // Starting visible means the first tick hides it.
    setVisible (true);
}

void MIDILearnComponent::stopBlinking()
{
    stopTimer();
    // The notice is left hidden however the blink phase stood.
    setVisible (false);
}

//======================================================================================
MIDIUnlearnComponent::MIDIUnlearnComponent (const CustomLookAndFeel* laf)
    : noticeFont (laf != nullptr ? laf->getPanelFont (true) : juce::Font (16.0f))
{
}

void MIDIUnlearnComponent::paint (juce::Graphics& g)
{
    paintNotice (g, *this, noticeFont, "MIDI UNLEARN");
}

void MIDIUnlearnComponent::timerCallback()
{
    // The notice shows only once. Calling flash again restarts the two seconds.
    setVisible (false);
    stopTimer();
}

void MIDIUnlearnComponent::flash()
{
    startTimer (2000);
    setVisible (true);
}
