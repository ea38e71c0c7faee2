#include "GadgetN09.h"

GadgetN09::GadgetN09()
    : Gadgets ("Zuzeza", 10, 3, { "Rate", "Thresh.", "Release", "" }, { 0.5f, 0.5f, 0.7f, 0.5f })
{
    description = "The Zuzeza is an effect made to cut the sound from your guitar at the rate you choose, like a "
                  "noise gate put in the hands of your kids while you are playing. Turn the rate up and dig in, "
                  "and you get the stuttering, machine-gun chops that a few adventurous lead players made their "
                  "own.";
}

void GadgetN09::updateInternals()
{
    needsUpdate = false;
}

void GadgetN09::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN09::reset()
{
}
