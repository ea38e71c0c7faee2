#pragma once

#include "Gadgets.h"
#include "dsp/simd/WideUnits.h"

// The choice between the wide and the plain build of a gadget's sound loop, written once for all
// of them. A gadget derives from WideLoops<itself> and lets it in to its render (friend class
// WideLoops<itself>); Gadgets::process then runs the render in the build that suits the
// processor, with the gadget's own render folded into the wide one.
//
// The twin is defined in WideLoopsBuild.h and built once, in the gadget's own source file
// (template class WideLoops<GadgetNxx>;), where render can be folded into it. Were it defined
// here, every file that saw a gadget would build a copy of its own that can only call render,
// and the linker could keep any one of them.
template <typename Gadget>
class WideLoops : public Gadgets
{
public:
    using Gadgets::Gadgets;

protected:
    void renderOnBestUnits (float* left, float* right, int numSamples, float tempoBpm) noexcept override;
};
