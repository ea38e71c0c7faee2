#pragma once

#include "Gadgets.h"

// "Zeverodaz": diode-ladder lowpass swept by an oscillator and the playing level.
class GadgetN10 final : public Gadgets
{
public:
    GadgetN10();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
