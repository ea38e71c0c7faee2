#pragma once

#include "DspCommon.h"

namespace dsp
{
// A bilinear-transform design needs its corner below half the sample rate: at or above it
// tan() folds over to a negative or infinite value and the filter turns unstable. Corners
// that a control or a sweep can push that high are held just below it. At 44.1 kHz and
// above the limit lies beyond 21.6 kHz, so only lower host rates ever meet it.
inline float belowNyquist (float frequency, float fs) noexcept
{
    const float limit = 0.49f * fs;
    return frequency > limit ? limit : frequency;
}
} // namespace dsp
