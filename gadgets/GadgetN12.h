#pragma once

#include "Gadgets.h"

// "Vaduzavadura RA": amplifier tone stack: the third-order analog network of bass, middle and treble potentiometers.
class GadgetN12 final : public Gadgets
{
public:
    GadgetN12();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
