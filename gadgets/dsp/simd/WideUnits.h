#pragma once

#include "Platform.h"

// The one run-time check of the processor, and its one policy.
//
// The wide build of a loop performs the same float operations in the same order as the plain
// build: the gadget library is compiled without contracting a product and a sum into one fused
// operation, so a pedal gives the same samples to the bit on every processor, and the read
// positions of the modulated delays, which floor a computed value, never move by one sample
// between machines. The only operations that round differently are the ones written as fused
// on purpose (Float8::multiplyAdd), which the convolver's sums of products use: there the
// result already depends on the processor through the FFT library's own choice of code, and
// its tests bound the difference far below audibility.
namespace dsp
{
// True when the processor has the wide units and they have not been switched off. Lock-free:
// the audio thread asks once per block.
bool wideUnits() noexcept;

// A loop in its wide build: compiled for the wide units with everything it calls folded in.
template <typename Loop>
FRETWERK_WIDE_LOOPS inline void inWideBuild (Loop& loop) noexcept
{
    loop();
}

// Runs a sound loop in its wide build where the processor has the units, as it is elsewhere:
// the one place where that choice is made, once per block, for the gadgets and the tube stage.
template <typename Loop>
inline void onBestUnits (Loop&& loop) noexcept
{
    if (wideUnits())
        inWideBuild (loop);
    else
        loop();
}

// Switches the wide loops off (and on again where the processor has them), so that tests can
// check both builds on one machine.
void allowWideUnits (bool allowed) noexcept;
} // namespace dsp
