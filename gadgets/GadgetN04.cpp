#include "GadgetN04.h"

GadgetN04::GadgetN04()
    : Gadgets ("Zed Iveridi", 3, 3, { "Amount", "Down", "Filter", "" }, { 0.0f, 0.0f, 1.0f, 0.5f })
{
    description = "Zed Iveridi is an attempt to get the most ugly / distorted / crushed / destroyed sound you can "
                  "get from an effect for electric guitar. I think it does a good job here. Think about resonant "
                  "filters and bitcrusher effects.";
}

void GadgetN04::updateInternals()
{
    needsUpdate = false;
}

void GadgetN04::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN04::reset()
{
}
