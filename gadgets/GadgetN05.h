#pragma once

#include "Gadgets.h"

// "Zoruduvodo": feedback generator: a short delay loop fed back on itself, opened by an expander on the playing level.
class GadgetN05 final : public Gadgets
{
public:
    GadgetN05();

    void reset() override;
    void process (float* left, float* right, int numSamples, float tempoBpm) override;
    void updateInternals() override;
};
