#pragma once

#include "Gadgets.h"
#include "dsp/simd/WideUnits.h"

// The choice between the wide and the plain build of a gadget's sound loop, written once for all
// of them. A gadget derives from WideLoops<itself> and lets it in to its render (friend class
// WideLoops<itself>); Gadgets::process then runs the render in the build that suits the
// processor, with the gadget's own render folded into the wide one.
template <typename Gadget>
class WideLoops : public Gadgets
{
public:
    using Gadgets::Gadgets;

protected:
    void renderOnBestUnits (float* left, float* right, int numSamples, float tempoBpm) noexcept override
    {
        // Called by name, not through the table of virtual functions, so that it is inlined.
        dsp::onBestUnits ([&] { static_cast<Gadget&> (*this).Gadget::render (left, right, numSamples, tempoBpm); });
    }
};
