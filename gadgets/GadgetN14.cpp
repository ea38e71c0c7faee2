#include "GadgetN14.h"

GadgetN14::GadgetN14()
    : Gadgets ("Zudirire", 13, 3, { "Sens.", "Attack", "Depth", "" }, { 0.5f, 0.5f, 0.0f, 0.5f })
{
    description = "Zudirire is an auto-swell effect, which fades-in the volume of the guitar sound when the "
                  "strings are attacked, to perform violining or ambient kind of sounds without the need of a "
                  "volume pedal. Zudirire includes also a depth control which adds modulation and... depth to the "
                  "signal when it comes back.";
}

void GadgetN14::updateInternals()
{
    needsUpdate = false;
}

void GadgetN14::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN14::reset()
{
}
