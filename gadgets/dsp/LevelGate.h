#pragma once

#include "DspCommon.h"

namespace dsp
{
// A gate on a level in dB with hysteresis: it opens above the on threshold and closes below
// the off threshold, set a little lower, so a level hovering near one threshold does not
// flutter it open and shut. The level comes as an amplitude. Around each threshold lie bounds
// below which the level is surely under it and above which surely over it; only between them
// is the logarithm taken. Their margin of 1e-4 (under a thousandth of a dB) is far wider than
// the rounding of the level, so the gate decides exactly as if the level in dB were worked
// out every sample.
struct LevelGate
{
    struct Threshold
    {
        float db = 0.0f, lo = 1.0f, hi = 1.0f;

        void set (float thresholdDb) noexcept
        {
            db = thresholdDb;
            const double e = std::pow (10.0, (double) thresholdDb / 20.0);
            lo = (float) (e * (1.0 - 1e-4));
            hi = (float) (e * (1.0 + 1e-4));
        }

        bool below (float level) const noexcept
        {
            if (level < lo)
                return true;
            if (level > hi)
                return false;
            return levelDb (level) < db;
        }

        bool above (float level) const noexcept
        {
            if (level > hi)
                return true;
            if (level < lo)
                return false;
            return levelDb (level) > db;
        }
    };

    Threshold on, off;
    bool open = false;

    static float levelDb (float level) noexcept
    {
        return level > 0.0f ? 20.0f * std::log10 (level) : -300.0f;
    }

    void setThresholds (float onDb, float offDb) noexcept
    {
        on.set (onDb);
        off.set (offDb);
    }

    // Follows the level of one sample; true when the gate opens on it.
    bool opens (float level) noexcept
    {
        if (open && off.below (level))
            open = false;
        if (! open && on.above (level))
        {
            open = true;
            return true;
        }
        return false;
    }

    void reset() noexcept { open = false; }
};
} // namespace dsp
