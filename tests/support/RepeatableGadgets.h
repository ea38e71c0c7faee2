#pragma once

#include "gadgets/GadgetN08.h"
#include "gadgets/GadgetN13.h"

// What makes two runs of a gadget give the same samples: the convolving gadgets play their
// audio unchanged until their impulses are loaded on a worker thread, so a run starts only
// once they are (Gadgets::impulsesReady); and the recorder's hiss and the rotor's starting
// angles are drawn at random, so a run fixes the seed of those draws.
namespace gadgettest
{
// The gadget's next reset and its hiss draw from this seed.
inline void seedRandomDraws (Gadgets& g, juce::int64 seed)
{
    if (auto* tape = dynamic_cast<GadgetN08*> (&g))
        tape->seedNoise (seed);
    if (auto* rotary = dynamic_cast<GadgetN13*> (&g))
        rotary->seedRotorAngles (seed);
}
} // namespace gadgettest
