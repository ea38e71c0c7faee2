#pragma once

#include "CustomLookAndFeel.h"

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

    // The square under an x position of the strip.
    int squareAt (int x) const;

    // The right-click menu of a square, and what choosing an item of it does; kept apart
    // from showing the menu so both can be exercised without a modal loop.
    juce::PopupMenu buildMenu (int square) const;
    void handleMenuResult (int square, int result);

    int lowestEnabledSlot() const;

    int selectedSlot = 0;
    bool slotEnabled[4] { true, false, false, false };
    bool swapPending = false;
    int swapFrom = 0, swapTo = 0;

private:
    juce::Font stripFont;
    EditorResources::Picture stripPicture;
};
