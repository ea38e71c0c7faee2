#include "GadgetN08.h"

GadgetN08::GadgetN08()
    : Gadgets ("Dozoreradadod", 4, 3, { "Limit", "Flutter", "Hiss", "" }, { 0.5f, 0.0f, 0.0f, 0.5f })
{
    description = "Because everybody thinks the tape recorder emulation plug-ins are great, such an emulation had "
                  "to be added here. This gadget models as accurately as possible the only tape recorder I have at "
                  "home, a very old microcassette recorder, and I think it sounds very close to the original. You "
                  "can control the way it distorts sound with the limit knob, add some typical wow/flutter effect "
                  "as much as you want, or make it very noisy. Don't hesitate to push it very hard with the input "
                  "knob too.";
}

void GadgetN08::updateInternals()
{
    needsUpdate = false;
}

void GadgetN08::process (float*, float*, int, float)
{
    // Until its processing is written this gadget passes the audio through untouched.
    beginBlock();
}

void GadgetN08::reset()
{
}
