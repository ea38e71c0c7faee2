#pragma once

#include "Gadgets.h"

// "Rureroveza": modulated comb filter: a delay line moved by an oscillator and the playing level.
class GadgetN06 final : public Gadgets
{
public:
    GadgetN06();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
