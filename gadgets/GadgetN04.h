#pragma once

#include "Gadgets.h"

// "Zed Iveridi": bit-crusher and sample-rate reducer followed by a resonant lowpass.
class GadgetN04 final : public Gadgets
{
public:
    GadgetN04();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
