#include "GadgetChainerComponent.h"

#include "EditorResources.h"

GadgetChainerComponent::GadgetChainerComponent (const CustomLookAndFeel* laf)
    : stripFont (laf != nullptr ? laf->getPanelFont (true) : juce::Font (16.0f)),
      stripPicture (EditorResources::loadPicture (EditorResources::chainStrip))
{
}

int GadgetChainerComponent::squareAt (int x) const
{
    const int width = juce::jmax (1, getWidth());
    return juce::jlimit (0, 3, (4 * x - 4) / width);
}

int GadgetChainerComponent::lowestEnabledSlot() const
{
    for (int s = 0; s < 4; ++s)
        if (slotEnabled[s])
            return s;
    return 0;   // an empty chain still shows a real slot
}

juce::PopupMenu GadgetChainerComponent::buildMenu (int b) const
{
    juce::PopupMenu menu;
    if (slotEnabled[b])
    {
        int enabled = 0;
        for (bool e : slotEnabled)
            enabled += e ? 1 : 0;
        // The last enabled slot cannot be switched off: the chain always plays something.
        if (enabled > 1)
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

void GadgetChainerComponent::handleMenuResult (int b, int result)
{
    if (result == 1)
    {
        slotEnabled[b] = ! slotEnabled[b];
        if (b == selectedSlot && ! slotEnabled[b])
            selectedSlot = lowestEnabledSlot();
        swapPending = false;
        repaint();
        sendChangeMessage();
    }
    else if (result >= 10 && result <= 13)
    {
        const int t = result - 10;
        swapPending = true;
        swapFrom = b;
        swapTo = t;
        std::swap (slotEnabled[b], slotEnabled[t]);
        if (b == selectedSlot && ! slotEnabled[b])
            selectedSlot = lowestEnabledSlot();
        repaint();
        sendSynchronousChangeMessage();
    }
}

void GadgetChainerComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() != 1)
        return;

    const int b = squareAt (e.getPosition().x);

    if (e.mods.isLeftButtonDown())
    {
        if (slotEnabled[b])
        {
            selectedSlot = b;
            repaint();
            sendSynchronousChangeMessage();
        }
    }
    else if (e.mods.isRightButtonDown())
    {
        // Shown without the plug-in look, as an ordinary menu; the answer arrives once the
        // menu closes, without a nested event loop inside the host's message thread.
        juce::Component::SafePointer<GadgetChainerComponent> safeThis (this);
        buildMenu (b).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safeThis, b] (int result) {
            if (safeThis != nullptr)
                safeThis->handleMenuResult (b, result);
        });
    }
}

void GadgetChainerComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    if (stripPicture.isValid())
        stripPicture.drawPart (g, { 0, 0 }, { 0, stripPicture.getHeight() * selectedSlot / 4, w, h });

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (stripFont);
    for (int i = 0; i < 4; ++i)
        if (slotEnabled[i])
            g.drawFittedText (juce::String (i + 1), 6 + i * (w - 12) / 4, 0, (w - 12) / 4, h - 2,
                              juce::Justification::centred, 1);
}
