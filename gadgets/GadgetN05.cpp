#include "GadgetN05.h"

GadgetN05::GadgetN05()
    : Gadgets ("Zoruduvodo", 9, 3, { "Feed", "Freq", "Tone", "" }, { 0.0f, 0.5f, 0.5f, 0.5f })
{
    description = "Zoruduvodo is here to have fun with feedback, the kind some commercial pedals and distortion "
                  "plug-ins are built around. In front of the right amplifier simulation it can sound just right. "
                  "In front of the wrong one it will sound awful. The tone knob tries to tame what comes out, "
                  "though sometimes it only makes things worse.";
}

void GadgetN05::updateInternals()
{
    needsUpdate = false;
}

void GadgetN05::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN05::reset()
{
}
