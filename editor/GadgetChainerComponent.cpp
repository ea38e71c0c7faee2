/*
 * The chain strip: four slots painted over one picture, each covered by an invisible tab that
 * gives keyboard and accessibility access to it. Mouse clicks, keys and accessibility actions all
 * lead to selectSlot, toggleSlot or showMenu, which change slotEnabled, selectedSlot and the swap
 * fields, repaint, then broadcast a change. Selecting and swapping notify listeners synchronously,
 * so they read the new state before the call returns; toggling sends an asynchronous message and
 * clears any pending swap.
 */
#include "GadgetChainerComponent.h"

#include "AccessibleControl.h"
#include "EditorResources.h"

ChainSlotTab::ChainSlotTab (GadgetChainerComponent& owner, int square)
    : strip (owner), slot (square)
{
    // The tabs only take focus and keys; clicks fall through to the strip's own mouseDown.
    setInterceptsMouseClicks (false, false);
    setTitle ("slot " + juce::String (square + 1));
    AccessibleControl::reachWithTab (*this);
}

bool ChainSlotTab::keyPressed (const juce::KeyPress& key)
{
    // Keys other than activation or the menu key return false so they pass on to parents.
    if (AccessibleControl::isActivation (key))
        strip.selectSlot (slot);
    else if (AccessibleControl::isMenuKey (key))
        strip.showMenu (slot);
    else
        return false;
    return true;
}

juce::String ChainSlotTab::describe() const
{
    // Reads "name, on" when a pedalName callback is set, otherwise just "on" or "off".
    const juce::String onOff = strip.slotEnabled[slot] ? "on" : "off";
    return strip.pedalName != nullptr ? strip.pedalName (slot) + ", " + onOff : onOff;
}

std::unique_ptr<juce::AccessibilityHandler> ChainSlotTab::createAccessibilityHandler()
{
    return std::make_unique<AccessibleControl::Handler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { strip.selectSlot (slot); })
                                    .addAction (juce::AccessibilityActionType::toggle, [this] { strip.toggleSlot (slot); })
                                    .addAction (juce::AccessibilityActionType::showMenu, [this] { strip.showMenu (slot); }),
        juce::AccessibilityHandler::Interfaces { std::make_unique<AccessibleControl::TextValue> ([this] { return describe(); }) },
        [this] (juce::AccessibleState s) { return strip.selectedSlot == slot ? s.withSelectable().withSelected() : s.withSelectable(); });
}

//======================================================================================
GadgetChainerComponent::GadgetChainerComponent (const CustomLookAndFeel* laf)
    : stripFont (laf != nullptr ? laf->getPanelFont (true) : juce::Font (16.0f)),
      stripPicture (EditorResources::loadPicture (EditorResources::chainStrip))
{
    for (int i = 0; i < 4; ++i)
    {
        slotTabs[(size_t) i] = std::make_unique<ChainSlotTab> (*this, i);
        addAndMakeVisible (*slotTabs[(size_t) i]);
    }
}

void GadgetChainerComponent::resized()
{
    // Over the painted squares, where their numbers go, leaving room inside the strip for the
    // focus outline around each.
    const int w = getWidth(), h = getHeight();
    for (int i = 0; i < 4; ++i)
        slotTabs[(size_t) i]->setBounds (6 + i * (w - 12) / 4, 4, (w - 12) / 4, h - 8);
}

int GadgetChainerComponent::squareAt (int x) const
{
    const int width = juce::jmax (1, getWidth());
    // Clamped so clicks on the outer edges still land on slot 0 or 3; with width 400, x = 101
    // gives (404 - 4) / 400 = 1.
    return juce::jlimit (0, 3, (4 * x - 4) / width);
}

int GadgetChainerComponent::lowestEnabledSlot() const
{
    for (int s = 0; s < 4; ++s)
        if (slotEnabled[s])
            return s;
    return 0;   // an empty chain still shows a real slot
}

int GadgetChainerComponent::numEnabledSlots() const
{
    int enabled = 0;
    for (bool e : slotEnabled)
        enabled += e ? 1 : 0;
    return enabled;
}

juce::PopupMenu GadgetChainerComponent::buildMenu (int b) const
{
    juce::PopupMenu menu;
    // Item 1 flips the slot's state; items 10 to 13 swap with slot 1 to 4.
    if (slotEnabled[b])
    {
        // The last enabled slot cannot be switched off: the chain always plays something.
        if (numEnabledSlots() > 1)
            menu.addItem (1, "Disable this slot");
        for (int i = 0; i < 4; ++i)
            if (i != b)
                menu.addItem (10 + i, "Swap with slot " + juce::String (i + 1));
    }
    else
    {
        menu.addItem (1, "Enable this slot");
    }
    return menu;
}

void GadgetChainerComponent::toggleSlot (int b)
{
    // Refuses to disable the last enabled slot, matching the menu.
    if (slotEnabled[b] && numEnabledSlots() == 1)
        return;

    slotEnabled[b] = ! slotEnabled[b];
    // A disabled slot cannot stay selected, so the view moves to the lowest enabled one.
    if (b == selectedSlot && ! slotEnabled[b])
        selectedSlot = lowestEnabledSlot();
    // A toggle is not a swap; listeners must not see stale swapFrom and swapTo.
    swapPending = false;
    repaint();
    sendChangeMessage();
}

void GadgetChainerComponent::handleMenuResult (int b, int result)
{
    // Result 0, a dismissed menu, does nothing.
    if (result == 1)
    {
        toggleSlot (b);
    }
    else if (result >= 10 && result <= 13)
    {
        const int t = result - 10;
        swapPending = true;
        swapFrom = b;
        swapTo = t;
        // Only the enabled flags move here; swapFrom and swapTo tell listeners which two slots
        // changed places.
        std::swap (slotEnabled[b], slotEnabled[t]);
        if (b == selectedSlot && ! slotEnabled[b])
            selectedSlot = lowestEnabledSlot();
        repaint();
        sendSynchronousChangeMessage();
    }
}

void GadgetChainerComponent::showMenu (int b)
{
    // Shown without the plug-in look, as an ordinary menu; the answer arrives once the menu
    // closes, without a nested event loop inside the host's message thread.
    juce::Component::SafePointer<GadgetChainerComponent> safeThis (this);
    buildMenu (b).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safeThis, b] (int result) {
        // If the strip was deleted while the menu was open, the answer is dropped.
        if (safeThis != nullptr)
            safeThis->handleMenuResult (b, result);
    });
}

void GadgetChainerComponent::selectSlot (int b)
{
    // Disabled slots cannot be shown.
    if (! slotEnabled[b])
        return;
    selectedSlot = b;
    repaint();
    sendSynchronousChangeMessage();
}

void GadgetChainerComponent::mouseDown (const juce::MouseEvent& e)
{
    // Double clicks are ignored so they do not select or open the menu twice.
    if (e.getNumberOfClicks() != 1)
        return;

    const int b = squareAt (e.getPosition().x);

    if (e.mods.isLeftButtonDown())
        selectSlot (b);
    else if (e.mods.isRightButtonDown())
        showMenu (b);
}

void GadgetChainerComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    if (stripPicture.isValid())
        stripPicture.drawPart (g, { 0, 0 }, { 0, stripPicture.getHeight() * selectedSlot / 4, w, h });

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (stripFont);
    // Only enabled slots get a number, in the same columns as the tabs.
    for (int i = 0; i < 4; ++i)
        if (slotEnabled[i])
            g.drawFittedText (juce::String (i + 1), 6 + i * (w - 12) / 4, 0, (w - 12) / 4, h - 2,
                              juce::Justification::centred, 1);
}
