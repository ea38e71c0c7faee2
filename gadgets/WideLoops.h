#pragma once

#include "Gadgets.h"
#include "dsp/WideUnits.h"

// The wide twin of a gadget's sound loop, written once for all of them. A gadget derives from
// WideLoops<itself> and lets it in to its render (friend class WideLoops<itself>); the twin is
// compiled for the wider units with the gadget's own render folded into it, and Gadgets::process
// chooses between the two per block.
template <typename Gadget>
class WideLoops : public Gadgets
{
public:
    using Gadgets::Gadgets;

protected:
    FRETWERK_WIDE_LOOPS void renderWide (float* left, float* right, int numSamples, float tempoBpm) noexcept override
    {
        // Called by name, not through the table of virtual functions, so that it is inlined.
        static_cast<Gadget&> (*this).Gadget::render (left, right, numSamples, tempoBpm);
    }
};
