#include "GadgetN10.h"

GadgetN10::GadgetN10()
    : Gadgets ("Zeverodaz", 8, 4, { "Cutoff", "Reson", "LFO", "Env" }, { 1.0f, 0.5f, 0.0f, 0.5f })
{
    description = "The zeverodaz is an attempt to model a very famous synth diode ladder filter... but not the one "
                  "you all think about. I have tried to make something usable from it for electric guitar sounds, "
                  "so you can change its cutoff frequency, its resonance, and modulate all this stuff with a LFO "
                  "and an envelope follower. This another pedal fun to use with a MIDI pedal I think.";
}

void GadgetN10::updateInternals()
{
    needsUpdate = false;
}

void GadgetN10::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN10::reset()
{
}
