#pragma once

#include "WideLoops.h"

// Included only by a gadget's own source file, which then builds the one copy of its twin:
//   template class WideLoops<GadgetNxx>;
template <typename Gadget>
void WideLoops<Gadget>::renderOnBestUnits (float* left, float* right, int numSamples, float tempoBpm) noexcept
{
    // Called by name, not through the table of virtual functions, so that it is folded in.
    dsp::onBestUnits ([&] { static_cast<Gadget&> (*this).Gadget::render (left, right, numSamples, tempoBpm); });
}
