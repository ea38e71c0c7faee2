#pragma once

#include "EnvelopeFollower.h"

namespace dsp
{
// Timing of the level follower that drives a swept position (comb delay, formants): a fast
// 500 Hz detector, a 25 Hz attack and a slower 5 Hz release, so a note opens the sweep
// quickly and lets it fall back smoothly. Used with the RMS form.
inline void setSweepEnvelopeTimes (EnvelopeFollower& follower, float fs) noexcept
{
    follower.detector = smoothingCoefficient (fs, 2.0f);
    follower.attack = smoothingCoefficient (fs, 40.0f);
    follower.release = smoothingCoefficient (fs, 200.0f);
}
} // namespace dsp
