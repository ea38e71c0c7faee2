#include "GadgetN06.h"

GadgetN06::GadgetN06()
    : Gadgets ("Rureroveza", 5, 4, { "Delay", "Feedback", "LFO", "Env" }, { 0.5f, 0.5f, 0.0f, 0.5f })
{
    description = "I think it is not always that easy to find comb filter effects in plug-ins. That's why the "
                  "Rureroveza gadget has been developed here. It is the comb filter effect you have always dreamed "
                  "about to use on your guitar, synth sounds... Or maybe you don't dream of comb filters.";
}

void GadgetN06::updateInternals()
{
    needsUpdate = false;
}

void GadgetN06::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN06::reset()
{
}
