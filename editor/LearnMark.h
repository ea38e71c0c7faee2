#pragma once

#include "EditorResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The mark a control wears while it waits for a MIDI controller, the one piece every control
// that can learn shares (knobs, switches, algorithm buttons, the impulse chooser). A single
// right click puts it on and announces it; the editor takes it off once a controller is
// learned or another control asks, and it goes by itself after five seconds.
class LearnMark : public juce::Timer
{
public:
    static constexpr int learnTimeoutMs = 5000;

    // The control that shows the mark and the broadcaster through which it asks to learn.
    LearnMark (juce::Component& markedControl, juce::ChangeBroadcaster& announcer);
    ~LearnMark() override;

    void startLearn();
    void stopLearn();
    bool isLearnPending() const noexcept   { return learnPending; }

    // A single right click asks to learn: the mark goes on and the editor hears of it
    // (asynchronously). True when the click was one.
    bool learnOnRightClick (const juce::MouseEvent& e);

    // The timeout. The timer keeps ticking; later ticks find nothing to clear.
    void timerCallback() override;

private:
    juce::Component& control;
    juce::ChangeBroadcaster& editorLink;
    bool learnPending = false;

    JUCE_DECLARE_NON_COPYABLE (LearnMark)
};

// A picture shown as waiting for a MIDI controller: a red wash through the picture's own
// alpha, with the picture itself laid over it at reduced strength so its shape still reads.
inline void drawPictureTintedRed (juce::Graphics& g, const EditorResources::Picture& picture)
{
    g.setColour (juce::Colour (0xFFFF0000));
    g.setOpacity (0.6f);
    picture.draw (g, 0, 0, true);
    g.setOpacity (0.7f);
    picture.draw (g, 0, 0, false);
    g.setOpacity (1.0f);
}
