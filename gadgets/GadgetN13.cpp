#include "GadgetN13.h"

GadgetN13::GadgetN13()
    : Gadgets ("Dazari Rovazi", 12, 4, { "Slow LFO", "Fast LFO", "Dry/Wet", "Slow/Fast" }, { 0.5f, 0.5f, 1.0f, 0.0f })
{
    description = "The Dazari Rovazi is a simplified emulation of a rotating Leslie Speaker. It is most commonly "
                  "associated with the Hammond organ, but it can sound very good on guitars and other instruments. "
                  "This version can also be enhanced with a tube section if the hot switch is being pushed.  ";
    controlIsSwitch[3] = 1;
}

void GadgetN13::updateInternals()
{
    needsUpdate = false;
}

void GadgetN13::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN13::reset()
{
}
