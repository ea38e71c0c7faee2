#pragma once

#include "Gadgets.h"

// "Varuroveda": short-impulse convolver with eight built-in impulses, a tone control and dry/wet levels.
class GadgetN11 final : public Gadgets
{
public:
    GadgetN11();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
