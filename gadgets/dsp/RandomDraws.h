#pragma once

#include "simd/Float4.h"

#include <cstdint>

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

    // toFloat of four draws (the upper 32 bits of their states). The vector units convert only
    // signed integers, so each draw is split into its upper and lower 16 bits, both converted
    // exactly; their sum is then rounded once, to the same float as the whole draw.
    static void toFloats (Int4 x, float* out) noexcept
    {
        const Float4 high = dsp::toFloat (x.shiftedRight<16>()) * Float4::fill (65536.0f);
        const Float4 low = dsp::toFloat (x & Int4::fill (0xffff));
        const Float4 r = (high + low) * Float4::fill (1.0f / 4294967296.0f);
        select (equal (r, Float4::fill (1.0f)), Float4::fill (1.0f - 1.1920929e-7f), r).store (out);
    }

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
            const auto draw = [s] (int k) { return (std::int32_t) (std::uint32_t) (((jump.multiply[k] * s + jump.add[k]) & mask) >> 16); };
            toFloats (Int4::of (draw (0), draw (1), draw (2), draw (3)), out + i);
            toFloats (Int4::of (draw (4), draw (5), draw (6), draw (7)), out + i + 4);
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
