#pragma once

#include "Platform.h"

#include <cmath>

#if FRETWERK_HAS_WIDE_LOOPS && FRETWERK_SSE2
 #include <immintrin.h>
#endif

namespace dsp
{
// Eight floats in one 256-bit register of the wide units, for functions compiled for them
// (FRETWERK_WIDE_TARGET) and called only where wideUnits() holds. Unlike every other vector
// operation here, multiplyAdd rounds once, as a fused operation (see WideUnits.h for where that
// is allowed). Builds without the wide units get plain lanes with the same rounding, so the
// code that uses it compiles everywhere.
struct Float8
{
 #if FRETWERK_HAS_WIDE_LOOPS && FRETWERK_SSE2
    __m256 v;

    FRETWERK_WIDE_TARGET static Float8 load (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
    FRETWERK_WIDE_TARGET static Float8 fill (const float* p) noexcept { return { _mm256_broadcast_ss (p) }; }
    FRETWERK_WIDE_TARGET static Float8 zero() noexcept                { return { _mm256_setzero_ps() }; }
    FRETWERK_WIDE_TARGET void store (float* p) const noexcept         { _mm256_storeu_ps (p, v); }

    // a b + c and c - a b, each rounded once.
    FRETWERK_WIDE_TARGET static Float8 multiplyAdd (Float8 a, Float8 b, Float8 c) noexcept    { return { _mm256_fmadd_ps (a.v, b.v, c.v) }; }
    FRETWERK_WIDE_TARGET static Float8 negMultiplyAdd (Float8 a, Float8 b, Float8 c) noexcept { return { _mm256_fnmadd_ps (a.v, b.v, c.v) }; }
 #else
    float v[8];

    static Float8 load (const float* p) noexcept { Float8 r; for (int i = 0; i < 8; ++i) r.v[i] = p[i]; return r; }
    static Float8 fill (const float* p) noexcept { Float8 r; for (float& x : r.v) x = *p; return r; }
    static Float8 zero() noexcept                { Float8 r; for (float& x : r.v) x = 0.0f; return r; }
    void store (float* p) const noexcept         { for (int i = 0; i < 8; ++i) p[i] = v[i]; }

    static Float8 multiplyAdd (Float8 a, Float8 b, Float8 c) noexcept
    {
        for (int i = 0; i < 8; ++i)
            c.v[i] = std::fma (a.v[i], b.v[i], c.v[i]);
        return c;
    }

    static Float8 negMultiplyAdd (Float8 a, Float8 b, Float8 c) noexcept
    {
        for (int i = 0; i < 8; ++i)
            c.v[i] = std::fma (-a.v[i], b.v[i], c.v[i]);
        return c;
    }
 #endif
};
} // namespace dsp
