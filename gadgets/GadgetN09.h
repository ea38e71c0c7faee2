#pragma once

#include "Gadgets.h"

// "Zuzeza": rhythmic gate: an expander whose threshold is chopped by an oscillator.
class GadgetN09 final : public Gadgets
{
public:
    GadgetN09();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
