#pragma once

#include "Gadgets.h"

// "Zudirire": auto-swell: the level fades in after each attack, with an optional modulated wet signal.
class GadgetN14 final : public Gadgets
{
public:
    GadgetN14();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
