#pragma once

namespace dsp
{
// Fractional read from a delay buffer by linear interpolation: (1 - frac) times the cell at
// the whole delay plus frac times the cell one sample older. Which neighbour is older depends
// on the direction the buffer is written in, so the caller names both cells.
inline float linearRead (const float* buffer, int nearIndex, int olderIndex, float frac) noexcept
{
    return (1.0f - frac) * buffer[nearIndex] + frac * buffer[olderIndex];
}
} // namespace dsp
