#pragma once

#include "Lanes.h"

namespace dsp
{
// First-order section from the bilinear transform, transposed direct form II, over one
// channel (OnePoleFilter) or over the lanes of a Float4: one design, a state per lane.
template <typename Lane>
struct OnePole
{
    Lane b0 {}, b1 {}, a1 {};
    Lane s {};

    // Prewarped tangent for a corner of piTimesFc / pi Hz. Gadgets that keep pi * fc as one
    // constant (9424.778 for 3 kHz) pass it directly so the product is not rounded twice.
    static float prewarp (float piTimesFc, float fs) noexcept { return std::tan (piTimesFc / fs); }

    // The lowpass design of a tangent t: a1, and b for both feedforward coefficients.
    static void lowpassDesign (float t, float& newA1, float& newB) noexcept
    {
        const float g = 1.0f / (t + 1.0f);
        newA1 = (t - 1.0f) * g;
        newB = g * t;
    }

    void setLowpass (float t) noexcept
    {
        float newA1, newB;
        lowpassDesign (t, newA1, newB);
        a1 = everyLane<Lane> (newA1);
        b0 = b1 = everyLane<Lane> (newB);
    }

    void setHighpass (float t) noexcept
    {
        const float g = 1.0f / (t + 1.0f);
        a1 = everyLane<Lane> ((t - 1.0f) * g);
        b0 = everyLane<Lane> (g);
        b1 = everyLane<Lane> (-g);
    }

    void setAllpass (float t) noexcept
    {
        const float g = 1.0f / (t + 1.0f);
        a1 = everyLane<Lane> ((t - 1.0f) * g);
        b0 = everyLane<Lane> ((1.0f - t) * g);
        b1 = everyLane<Lane> ((-1.0f - t) * g);
    }

    Lane processSample (Lane x) noexcept
    {
        const Lane y = b0 * x + s;
        s = b1 * x - a1 * y;
        return y;
    }

    // A lowpass whose corner moves every sample: the sample goes through the design that
    // lowpassDesign made for it. Designing a stretch of corners first, in one loop the
    // compiler turns into vector code, keeps the divisions off the recursion's path.
    Lane processSample (Lane x, float newA1, float newB) noexcept
    {
        a1 = everyLane<Lane> (newA1);
        b0 = b1 = everyLane<Lane> (newB);
        return processSample (x);
    }

    // n samples of lanes, one after another (in and out may be the same). The state is held
    // in a register meanwhile.
    void process (const float* in, float* out, int n) noexcept
    {
        auto held = *this;
        for (int i = 0; i < n; ++i)
            storeLanes (held.processSample (loadLanes<Lane> (in + lanesOf<Lane> * i)), out + lanesOf<Lane> * i);
        *this = held;
    }

    void reset() noexcept          { s = everyLane<Lane> (0.0f); }
    void flush() noexcept          { flushDenormal (s); }
};

using OnePoleFilter = OnePole<float>;
// Four one-channel sections side by side, lane i being the section given i-th (the smoothers
// of four delay taps run as one), and their states handed back in the same order.
inline OnePole<Float4> sideBySide (const OnePoleFilter& a, const OnePoleFilter& b, const OnePoleFilter& c, const OnePoleFilter& d) noexcept
{
    return { Float4::of (a.b0, b.b0, c.b0, d.b0), Float4::of (a.b1, b.b1, c.b1, d.b1),
             Float4::of (a.a1, b.a1, c.a1, d.a1), Float4::of (a.s, b.s, c.s, d.s) };
}

inline void storeStates (const OnePole<Float4>& lanes, OnePoleFilter& a, OnePoleFilter& b, OnePoleFilter& c, OnePoleFilter& d) noexcept
{
    a.s = lanes.s.lane (0);
    b.s = lanes.s.lane (1);
    c.s = lanes.s.lane (2);
    d.s = lanes.s.lane (3);
}
} // namespace dsp
