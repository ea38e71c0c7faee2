#pragma once

#include "Gadgets.h"

// "Vozid Ezuzo Zoved": gliding formant filter: three band-pass filters moved between two vowel-like formant sets.
class GadgetN07 final : public Gadgets
{
public:
    GadgetN07();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
