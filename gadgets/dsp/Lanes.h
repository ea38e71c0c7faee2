#pragma once

#include "DspCommon.h"
#include "simd/Float4.h"

namespace dsp
{
// Blocks that run one channel (float) or several side by side in the lanes of a Float4 take
// the lane type as a template argument; these are the few steps that differ between the two.
// Each lane gets the float operation the one-channel block makes, so a block gives the same
// bits either way.
template <typename Lane> Lane everyLane (float x) noexcept;
template <> inline float everyLane<float> (float x) noexcept   { return x; }
template <> inline Float4 everyLane<Float4> (float x) noexcept { return Float4::fill (x); }

// A stretch of lanes in memory, one sample after another: a float each, or four.
template <typename Lane> inline constexpr int lanesOf = 1;
template <> inline constexpr int lanesOf<Float4> = 4;

template <typename Lane> Lane loadLanes (const float* p) noexcept;
template <> inline float loadLanes<float> (const float* p) noexcept   { return *p; }
template <> inline Float4 loadLanes<Float4> (const float* p) noexcept { return Float4::load (p); }

inline void storeLanes (float x, float* p) noexcept  { *p = x; }
inline void storeLanes (Float4 x, float* p) noexcept { x.store (p); }

// flushDenormal of every lane, by the same comparison.
inline void flushDenormal (Float4& x) noexcept
{
    x = select (lessOrEqual (magnitude (x), Float4::fill (flushLimit)), Float4::fill (0.0f), x);
}
} // namespace dsp
