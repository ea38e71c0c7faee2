#include "GadgetN11.h"

GadgetN11::GadgetN11()
    : Gadgets ("Varuroveda", 7, 3, { "Tone", "Dry", "Wet", "" }, { 0.5f, 0.0f, 1.0f, 0.5f })
{
    description = "Convolution usually serves for reverberation, or for the impulse response of a speaker cabinet. "
                  "But what happens when any sound at all is taken as the impulse response? The impulses of the "
                  "Varuroveda are random examples of that idea: pick one and hear what your guitar becomes.";
    hasImpulseSelector = true;
}

void GadgetN11::updateInternals()
{
    needsUpdate = false;
}

void GadgetN11::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN11::reset()
{
}
