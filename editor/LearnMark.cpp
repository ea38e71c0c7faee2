/*
 * Puts the learn mark on and takes it off, repainting the control each time. A timer clears it
 * after the timeout.
 */
#include "LearnMark.h"

LearnMark::LearnMark (juce::Component& markedControl, juce::ChangeBroadcaster& announcer)
    : control (markedControl), editorLink (announcer)
{
}

LearnMark::~LearnMark()
{
    stopTimer();
}

void LearnMark::startLearn()
{
    learnPending = true;
    startTimer (learnTimeoutMs);
    control.repaint();
}

void LearnMark::stopLearn()
{
    learnPending = false;
    stopTimer();
    control.repaint();
}

bool LearnMark::learnOnRightClick (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() != 1 || ! e.mods.isRightButtonDown())
        return false;

    startLearn();
    // This message is queued, so the editor hears of it after the mark is already on.
    editorLink.sendChangeMessage();
    return true;
}

void LearnMark::timerCallback()
{
    learnPending = false;
    control.repaint();
}
