#pragma once

#include "OnePoleFilter.h"
#include "simd/Float4.h"

namespace dsp
{
// Four one-pole sections side by side, lane i being the section given i-th: the smoothers of
// four delay taps run as one. The same arithmetic as OnePoleFilter::processSample per lane.
struct OnePoleLanes
{
    Float4 b0, b1, a1, s;

    static OnePoleLanes of (const OnePoleFilter& a, const OnePoleFilter& b, const OnePoleFilter& c, const OnePoleFilter& d) noexcept
    {
        return { Float4::of (a.b0, b.b0, c.b0, d.b0), Float4::of (a.b1, b.b1, c.b1, d.b1),
                 Float4::of (a.a1, b.a1, c.a1, d.a1), Float4::of (a.s, b.s, c.s, d.s) };
    }

    Float4 processSample (Float4 x) noexcept
    {
        const Float4 y = b0 * x + s;
        s = b1 * x - a1 * y;
        return y;
    }

    // Hands the states back to the sections they came from, in the same order.
    void storeStates (OnePoleFilter& a, OnePoleFilter& b, OnePoleFilter& c, OnePoleFilter& d) const noexcept
    {
        a.s = s.lane (0);
        b.s = s.lane (1);
        c.s = s.lane (2);
        d.s = s.lane (3);
    }
};
} // namespace dsp
