#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Numeric conventions every gadget shares. Coefficient maths runs in single precision with
// these exact constants so that results match to the last bit across gadgets and builds.
namespace dsp
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

// Round to nearest, ties to even: adding 1.5 * 2^52 pushes the fraction out of a double, and
// the low 32 bits of the mantissa then hold the rounded integer.
inline int roundToInt (double value) noexcept
{
    double shifted = value + 6755399441055744.0;
    std::int32_t result;
    std::memcpy (&result, &shifted, sizeof (result));
    return result;
}

// Tiny recursive states are forced to exact zero at the end of a block, so decaying filters
// never reach the slow denormal range and silence after a sound is true silence.
//
// The bound is 1e-8; as a float, the largest one not above it, so that the test in float
// gives the same verdict as one in double. The zero is chosen, not branched to: where a
// signal is noisy the test's outcome is a coin toss, and a mispredicted branch on every
// sample of a reverb's diffusers cost more than the diffusers themselves.
constexpr float flushLimit = 0x1.5798eep-27f;
static_assert ((double) flushLimit <= 1.0e-8 && (double) 0x1.5798f0p-27f > 1.0e-8, "last float at or below 1e-8");

inline void flushDenormal (float& x) noexcept
{
    x = std::abs (x) <= flushLimit ? 0.0f : x;
}

// exp (-2 pi F / fs) with F = 1000 / divisor, in the operation order every gadget uses.
inline float smoothingCoefficient (float fs, float divisor) noexcept
{
    return std::exp (((1.0f / fs) * -twoPi * 1000.0f) / divisor);
}

// A frequency moved exponentially from lo (x = 0) to hi (x = 1).
inline float logInterpolate (float lo, float hi, float x) noexcept
{
    const float logLo = std::log10 (lo);
    return std::pow (10.0f, (std::log10 (hi) - logLo) * x + logLo);
}

// Knob to oscillator rate: 0.005 Hz at 0, 1 Hz in the middle, 200 Hz at 1.
inline float knobToRate (float x) noexcept
{
    return std::pow (200.0f, 2.0f * x - 1.0f);
}

// Delay-line indexes for power-of-two buffers.
inline int wrapIndex (int index, int mask) noexcept        { return index & mask; }
inline int stepBackward (int index, int length) noexcept   { return index == 0 ? length - 1 : index - 1; }
inline int stepForward (int index, int mask) noexcept      { return (index + 1) & mask; }
} // namespace dsp
