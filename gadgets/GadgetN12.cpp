#include "GadgetN12.h"

GadgetN12::GadgetN12()
    : Gadgets ("Vaduzavadura RA", 6, 3, { "Bass", "Medium", "Treble", "" }, { 0.5f, 0.5f, 0.5f, 0.5f })
{
    description = "This pedal is a virtual analog emulation of the tonestack you can find in a very famous guitar "
                  "amplifier. Tonestacks have always been employing funny ways to change the frequency response of "
                  "a signal, and this will be always the case.  ";
}

void GadgetN12::updateInternals()
{
    needsUpdate = false;
}

void GadgetN12::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN12::reset()
{
}
