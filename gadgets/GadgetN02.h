#pragma once

#include "Gadgets.h"

// "Rozur Arizoz": six-stage phaser with feedback: six allpass filters per channel swept together by a triangle oscillator.
class GadgetN02 final : public Gadgets
{
public:
    GadgetN02();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
