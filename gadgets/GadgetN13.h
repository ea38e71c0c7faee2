#pragma once

#include "Gadgets.h"

// "Dazari Rovazi": rotating-speaker model: a horn and a drum turning at a slow or a fast speed.
class GadgetN13 final : public Gadgets
{
public:
    GadgetN13();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
