#pragma once

#include "DspCommon.h"
#include "BiquadPair.h"

#include <array>
#include <cmath>

namespace dsp
{
// A delay line of both channels, interleaved (left, right) per cell and written backwards, so
// the cell at writeIndex + k holds the pair written k samples ago. One more cell repeats cell
// 0, so the two cells an interpolated read needs are always adjacent and one load of four
// floats brings both channels of both.
template <int size>
struct StereoDelayLine
{
    static_assert ((size & (size - 1)) == 0, "a power of two, so indexes wrap by a mask");
    static constexpr int mask = size - 1;

    std::array<float, 2 * (size + 1)> cells {};

    // Both channels delay samples back, in lanes 0 and 1: (1 - frac) times the cell at the
    // whole delay plus frac times the one after it.
    Float4 read (int writeIndex, float delay) const noexcept
    {
        const int k = (int) std::floor (delay);
        const float frac = delay - (float) k;
        const auto pair = Float4::load (cells.data() + 2 * ((writeIndex + k) & mask));
        const auto weighted = pair * Float4::of (1.0f - frac, 1.0f - frac, frac, frac);
        return weighted + weighted.upperHalf();
    }

    // Lanes 0 and 1 of x into the cell at writeIndex.
    void write (int writeIndex, Float4 x) noexcept
    {
        storePair (x, cells.data() + 2 * writeIndex);
        storePair (x, cells.data() + 2 * (writeIndex == 0 ? size : writeIndex));
    }

    void clear() noexcept { cells.fill (0.0f); }
};
} // namespace dsp
