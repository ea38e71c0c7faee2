#pragma once

#include "DspCommon.h"

namespace dsp
{
// Fractional read from a power-of-two delay buffer by first-order allpass interpolation
// between the cells at position and position + 1. Unlike linear interpolation it keeps the
// full treble of a moving read, at the price of one memory per read tap (its last output).
// frac is the fractional part of the delay, so the weight of the nearer cell is 1 - frac.
inline float allpassRead (const float* buffer, int mask, int position, float frac, float& memory) noexcept
{
    const float w = 1.0f - frac;
    const float y = w * buffer[position & mask] + buffer[(position + 1) & mask] - w * memory;
    memory = y;
    return y;
}
} // namespace dsp
