#pragma once

// Processors with 256-bit float units and fused multiply-add (AVX2 + FMA) run a second build
// of the sound loops, made for those units and chosen once per block. The gadget library is
// compiled without contracting a product and a sum into one fused operation, so the wider build
// rounds exactly where the plain one does and both give the same samples to the bit: a
// pedal sounds the same on every processor, and the read positions of the modulated delays,
// which floor a computed value, never move by one sample between machines.
//
// A gadget keeps its loop in one member function and adds a twin marked FRETWERK_WIDE_LOOPS
// that only calls it: the twin is compiled for the wider units with everything it calls
// folded into it.

#if (defined (__x86_64__) || defined (__i386__)) && defined (__GNUC__) && ! defined (_WIN32)
 #define FRETWERK_HAS_WIDE_LOOPS 1
 #define FRETWERK_WIDE_LOOPS __attribute__ ((target ("avx2,fma"), flatten))
#else
 #define FRETWERK_HAS_WIDE_LOOPS 0
 #define FRETWERK_WIDE_LOOPS
#endif

namespace dsp
{
// True when the processor has the units and they have not been switched off. Lock-free: the
// audio thread asks once per block.
bool wideUnits() noexcept;

// Switches the wide loops off (and on again where the processor has them), so that tests can
// check both builds on one machine.
void allowWideUnits (bool allowed) noexcept;
} // namespace dsp
