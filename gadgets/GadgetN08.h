#pragma once

#include "Gadgets.h"

// "Dozoreradadod": microcassette recorder model: level-dependent lowpass, wow and flutter, and hiss.
class GadgetN08 final : public Gadgets
{
public:
    GadgetN08();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
