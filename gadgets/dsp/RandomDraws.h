#pragma once

#include <cstdint>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define FRETWERK_RANDOM_DRAWS_SSE2 1
 #include <emmintrin.h>
#endif

namespace dsp
{
// The 48-bit linear congruential generator of the framework's Random (multiplier 0x5DEECE66D,
// increment 11, modulo 2^48; a draw is the bits 16..47 of the new state, and nextFloat divides
// them by 2^32), stepped inline. It yields the same floats in the same order as nextFloat on a
// Random with the same seed, but a stretch of draws costs a few cycles each instead of a call:
// eight states at a time are computed directly from the state before them (k steps at once are
// one multiply and add with the k-th power of the multiplier), so the multiplications overlap
// instead of waiting for each other.
struct RandomDraws
{
    static constexpr std::uint64_t multiplier = 0x5DEECE66Dull;
    static constexpr std::uint64_t increment = 11;
    static constexpr std::uint64_t mask = (std::uint64_t (1) << 48) - 1;
    static constexpr int group = 8;

    struct Jump
    {
        std::uint64_t multiply[group] {};
        std::uint64_t add[group] {};
    };

    // Entry k: k + 1 steps at once.
    static constexpr Jump makeJump() noexcept
    {
        Jump j;
        std::uint64_t m = 1, c = 0;
        for (int k = 0; k < group; ++k)
        {
            m = (m * multiplier) & mask;
            c = (c * multiplier + increment) & mask;
            j.multiply[k] = m;
            j.add[k] = c;
        }
        return j;
    }

    // The float of one state, as nextFloat forms it: the 32 upper bits over 2^32, where a
    // value that rounds up to 1 is replaced by 1 - 2^-23.
    static float toFloat (std::uint64_t state) noexcept
    {
        const float r = (float) (std::uint32_t) (state >> 16) / 4294967296.0f;
        return r == 1.0f ? 1.0f - 1.1920929e-7f : r;
    }

#ifdef FRETWERK_RANDOM_DRAWS_SSE2
    // toFloat of four draws (the upper 32 bits of their states). SSE2 converts only signed
    // integers, so each draw is split into its upper and lower 16 bits, both converted
    // exactly; their sum is then rounded once, to the same float as the whole draw.
    static void toFloats (__m128i x, float* out) noexcept
    {
        const __m128 high = _mm_mul_ps (_mm_cvtepi32_ps (_mm_srli_epi32 (x, 16)), _mm_set1_ps (65536.0f));
        const __m128 low = _mm_cvtepi32_ps (_mm_and_si128 (x, _mm_set1_epi32 (0xffff)));
        const __m128 r = _mm_mul_ps (_mm_add_ps (high, low), _mm_set1_ps (1.0f / 4294967296.0f));
        const __m128 top = _mm_cmpeq_ps (r, _mm_set1_ps (1.0f));
        _mm_storeu_ps (out, _mm_or_ps (_mm_and_ps (top, _mm_set1_ps (1.0f - 1.1920929e-7f)), _mm_andnot_ps (top, r)));
    }
#endif

    // The state that a Random with this seed holds; its next draw multiplies the seed, of
    // which only the lower 48 bits matter.
    explicit RandomDraws (std::int64_t seed) noexcept : state ((std::uint64_t) seed & mask) {}

    std::int64_t seed() const noexcept { return (std::int64_t) state; }

    // The next count draws of nextFloat, in order.
    void fill (float* out, int count) noexcept
    {
        static constexpr Jump jump = makeJump();
        int i = 0;
        for (; i + group <= count; i += group)
        {
            const std::uint64_t s = state;
#ifdef FRETWERK_RANDOM_DRAWS_SSE2
            const auto draw = [s] (int k) { return (int) (std::uint32_t) (((jump.multiply[k] * s + jump.add[k]) & mask) >> 16); };
            toFloats (_mm_set_epi32 (draw (3), draw (2), draw (1), draw (0)), out + i);
            toFloats (_mm_set_epi32 (draw (7), draw (6), draw (5), draw (4)), out + i + 4);
#else
            for (int k = 0; k < group; ++k)
                out[i + k] = toFloat ((jump.multiply[k] * s + jump.add[k]) & mask);
#endif
            state = (jump.multiply[group - 1] * s + jump.add[group - 1]) & mask;
        }
        for (; i < count; ++i)
        {
            state = (state * multiplier + increment) & mask;
            out[i] = toFloat (state);
        }
    }

    std::uint64_t state;
};
} // namespace dsp
