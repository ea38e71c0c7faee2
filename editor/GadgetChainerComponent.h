#pragma once

#include "CustomLookAndFeel.h"

#include <array>
#include <functional>

class GadgetChainerComponent;

// One square of the chain strip as the keyboard and screen readers meet it: an invisible
// twin over the painted square, which Tab reaches. Return or Space shows the slot, Shift+F10
// opens its menu; a screen reader hears "slot 2", its pedal and whether it plays, and can
// show it or switch it on and off. Clicks pass through to the strip.
class ChainSlotTab final : public juce::Component
{
public:
    ChainSlotTab (GadgetChainerComponent& owner, int square);

    bool keyPressed (const juce::KeyPress& key) override;
    juce::String describe() const;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    GadgetChainerComponent& strip;
    const int slot;
};

// The slot chain strip: four squares for the four slots, the shown slot highlighted and
// the enabled slots numbered. A left click shows a slot; a right click enables, disables
// or swaps it.
class GadgetChainerComponent final : public juce::Component,
                                     public juce::ChangeBroadcaster
{
public:
    explicit GadgetChainerComponent (const CustomLookAndFeel* laf);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The square under an x position of the strip.
    int squareAt (int x) const;

    // The right-click menu of a square, and what choosing an item of it does; kept apart
    // from showing the menu so both can be exercised without a modal loop.
    juce::PopupMenu buildMenu (int square) const;
    void handleMenuResult (int square, int result);
    void showMenu (int square);

    // A left click's work (an enabled slot becomes the shown one) and the menu's first item
    // (on or off; the last slot that plays stays on).
    void selectSlot (int square);
    void toggleSlot (int square);

    int lowestEnabledSlot() const;
    int numEnabledSlots() const;

    int selectedSlot = 0;
    bool slotEnabled[4] { true, false, false, false };
    bool swapPending = false;
    int swapFrom = 0, swapTo = 0;

    // The name of the pedal a slot plays, which the editor knows; screen readers say it.
    std::function<juce::String (int slot)> pedalName;

    std::array<std::unique_ptr<ChainSlotTab>, 4> slotTabs;

private:
    juce::Font stripFont;
    EditorResources::Picture stripPicture;
};
