#pragma once

// Everything the sound code knows about the processor is decided here, once.
//
// Vector lanes. Every x86 build has SSE2 (the 32-bit Windows build asks for it), so the vector
// types in this folder are SSE2 registers. A build configured with FRETWERK_PLAIN_LANES (cmake
// -DFRETWERK_PLAIN_LANES=ON, or any processor without SSE2) gets the same types as arrays worked
// lane by lane with the same float operations: both give the same samples to the bit, and a
// test build of the plain lanes holds them to the recorded sound.
#if ! defined (FRETWERK_PLAIN_LANES) && (defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2))
 #define FRETWERK_SSE2 1
 #include <emmintrin.h>
#else
 #define FRETWERK_SSE2 0
#endif

// Wide units. Processors with 256-bit float units and fused multiply-add (AVX2 + FMA) run a
// second build of the sound loops, made for those units and chosen once per block (see
// WideUnits.h). Not on Windows, where the compilers do not keep the stack aligned for 256-bit
// spills.
#if (defined (__x86_64__) || defined (__i386__)) && defined (__GNUC__) && ! defined (_WIN32)
 #define FRETWERK_HAS_WIDE_LOOPS 1
 // A function compiled for the wide units.
 #define FRETWERK_WIDE_TARGET __attribute__ ((target ("avx2,fma")))
 // A sound loop's wide twin: compiled for the wide units with everything it calls folded in.
 #define FRETWERK_WIDE_LOOPS __attribute__ ((target ("avx2,fma"), flatten))
#else
 #define FRETWERK_HAS_WIDE_LOOPS 0
 #define FRETWERK_WIDE_TARGET
 #define FRETWERK_WIDE_LOOPS
#endif
