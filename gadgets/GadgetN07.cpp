#include "GadgetN07.h"

GadgetN07::GadgetN07()
    : Gadgets ("Vozid Ezuzo Zoved", 11, 4, { "Course", "Reson", "LFO", "Env" }, { 0.0f, 0.5f, 0.0f, 0.5f })
{
    description = "Some people like dogs, and some people like cats. That's why a Vozid Ezuzo zoved should have "
                  "been made for a long time for cat lovers playing guitar. This gadget is an attempt to transform "
                  "a joke into something usable. You may try to control the course knob with a MIDI pedal if you "
                  "have one.";
}

void GadgetN07::updateInternals()
{
    needsUpdate = false;
}

void GadgetN07::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN07::reset()
{
}
