#include "GadgetN03.h"

GadgetN03::GadgetN03()
    : Gadgets ("Diduvav Ivero", 2, 4, { "Delay", "Damp.", "Effect", "Decay" }, { 0.2f, 0.5f, 0.2f, 1.0f })
{
    description = "I have always liked to play guitar with reverberation. Reverberation is cool. Well, not always "
                  "(I don't like most of guitar amps included ones). I don't know why, but when I start to play "
                  "with reverberation effects, at one moment all the controls are set to the maximum. Here, they "
                  "are this way from the beginning, for bathroom of cathedral-like ambiances.";
}

void GadgetN03::updateInternals()
{
    needsUpdate = false;
}

void GadgetN03::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN03::reset()
{
}
