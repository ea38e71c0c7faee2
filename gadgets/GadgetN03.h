#pragma once

#include "Gadgets.h"

// "Diduvav Ivero": plate reverberator: pre-delay, input diffusion and a figure-of-eight tank of two cross-coupled halves.
class GadgetN03 final : public Gadgets
{
public:
    GadgetN03();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
