#pragma once

#include "AccessibleControl.h"
#include "LearnMark.h"

// What the knobs, switches and algorithm buttons of the pedal panel share: each paints itself
// into its own cached image and again whenever it is resized, can wear the learn mark, and
// announces the user's actions as change messages. It never writes a parameter: the editor
// listens to every control and does. Tab reaches each of them.
class PanelControl : public juce::Component,
                     public juce::ChangeBroadcaster,
                     public LearnMark
{
public:
    PanelControl() : LearnMark (*this, *this)
    {
        setBufferedToImage (true);
        AccessibleControl::reachWithTab (*this);
    }

    void resized() override                      { repaint(); }
};
