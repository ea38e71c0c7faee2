#include "GadgetN02.h"

GadgetN02::GadgetN02()
    : Gadgets ("Rozur Arizoz", 1, 3, { "Amount", "Rate", "Feedback", "" }, { 0.5f, 0.5f, 0.5f, 0.5f })
{
    description = "Rozur Arizoz is a six-stage phaser made for strange, swirling guitar sounds, the kind a few "
                  "very inventive players turned into their signature. Amount sets how far it sweeps and Rate how "
                  "fast, as on any phaser. Then turn up the feedback: that is where things become interesting.";
}

void GadgetN02::updateInternals()
{
    needsUpdate = false;
}

void GadgetN02::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN02::reset()
{
}
