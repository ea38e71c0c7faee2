#include "gadgets/GadgetSlot.h"

#include <gtest/gtest.h>

#include <limits>

// Controls arrive from hosts, presets and state chunks unchecked. Gadgets turn them into
// delay lengths, shift counts and table positions, so they only ever hold the knobs' range:
// out-of-range values are pinned to its ends and NaN counts as the lowest position.
TEST (ControlRange, ValuesOutsideTheKnobsAreHeldAtItsEnds)
{
    GadgetSlot slot;
    for (int g = 0; g < GadgetSlot::numGadgets; ++g)
    {
        auto& gadget = slot.getGadget (g);
        gadget.setParameters (std::numeric_limits<double>::quiet_NaN(), -1.0e30, 3.0, std::numeric_limits<double>::infinity(), 2);
        EXPECT_EQ (gadget.controlValues[0].load(), 0.0f) << g;
        EXPECT_EQ (gadget.controlValues[1].load(), 0.0f) << g;
        EXPECT_EQ (gadget.controlValues[2].load(), 1.0f) << g;
        EXPECT_EQ (gadget.controlValues[3].load(), 1.0f) << g;
        EXPECT_EQ (gadget.requestedImpulse.load(), 2) << g;

        gadget.setParameters (0.0, 0.25, 0.7, 1.0, 0);
        EXPECT_EQ (gadget.controlValues[1].load(), 0.25f) << g;
        EXPECT_EQ (gadget.controlValues[2].load(), 0.7f) << g;   // in range: untouched
    }
}
