#include "GadgetN10.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define FRETWERK_LADDER_SSE2 1
#endif

namespace
{
// Two doubles, one per channel, that take part in the same arithmetic: the left channel's
// ladder in the first, the right channel's in the second. With SSE2 one instruction serves
// both; otherwise two plain doubles. Either way each channel gets exactly the operations of
// a scalar solve.
#if FRETWERK_LADDER_SSE2
struct Pair
{
    __m128d v;

    Pair (__m128d x) noexcept : v (x) {}
    Pair (double x) noexcept : v (_mm_set1_pd (x)) {}
    Pair (double l, double r) noexcept : v (_mm_set_pd (r, l)) {}

    double left() const noexcept  { return _mm_cvtsd_f64 (v); }
    double right() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
};

inline Pair operator+ (Pair a, Pair b) noexcept { return _mm_add_pd (a.v, b.v); }
inline Pair operator- (Pair a, Pair b) noexcept { return _mm_sub_pd (a.v, b.v); }
inline Pair operator* (Pair a, Pair b) noexcept { return _mm_mul_pd (a.v, b.v); }
inline Pair operator/ (Pair a, Pair b) noexcept { return _mm_div_pd (a.v, b.v); }
#else
struct Pair
{
    double l, r;

    Pair (double x) noexcept : l (x), r (x) {}
    Pair (double left, double right) noexcept : l (left), r (right) {}

    double left() const noexcept  { return l; }
    double right() const noexcept { return r; }
};

inline Pair operator+ (Pair a, Pair b) noexcept { return { a.l + b.l, a.r + b.r }; }
inline Pair operator- (Pair a, Pair b) noexcept { return { a.l - b.l, a.r - b.r }; }
inline Pair operator* (Pair a, Pair b) noexcept { return { a.l * b.l, a.r * b.r }; }
inline Pair operator/ (Pair a, Pair b) noexcept { return { a.l / b.l, a.r / b.r }; }
#endif

// Rational approximation of tanh (y) / y in q = y^2: the conductance of a diode pair relative
// to its small-signal value.
inline Pair tanhRatio (Pair q) noexcept
{
    return ((q + 105.0) * q + 945.0) / ((15.0 * q + 420.0) * q + 945.0);
}

constexpr double kappa = 0.5446623;    // coupling of the inner stages
constexpr double lambda = 0.18155411;  // coupling of the last stage

inline void flushState (double& x) noexcept
{
    if (x >= -1.0e-8 && x <= 1.0e-8)
        x = 0.0;
}
} // namespace

GadgetN10::GadgetN10()
    : Gadgets ("Zeverodaz", 8, 4, { "Cutoff", "Reson", "LFO", "Env" }, { 1.0f, 0.5f, 0.0f, 0.5f })
{
    description = "The zeverodaz is an attempt to model a very famous synth diode ladder filter... but not the one "
                  "you all think about. I have tried to make something usable from it for electric guitar sounds, "
                  "so you can change its cutoff frequency, its resonance, and modulate all this stuff with a LFO "
                  "and an envelope follower. This another pedal fun to use with a MIDI pedal I think.";
}

void GadgetN10::updateInternals()
{
    needsUpdate = false;

    const float reson = control (1);
    k = reson < 0.5f ? reson + 0.5f : (reson - 0.5f) * 12.0f + 1.0f;

    const float c = (1.0f / fs()) * -6.2831855f * 1000.0f;
    envelope.detector = std::exp (c * 0.5f);   // 500 Hz
    envelope.attack = std::exp (c / 40.0f);    // 25 Hz
    envelope.release = std::exp (c / 200.0f);  // 5 Hz

    const float lfo = control (2);
    sweep.envDepth = dsp::SweepPosition::envelopeDepth (control (3));
    sweep.lfoDepth = lfo * lfo * 0.5f;
    rate = dsp::logInterpolate (0.1f, 5.0f, lfo);
}

namespace
{
// The diode conductances are linearised around the stored state; with them fixed, the
// trapezoidal network is linear and its fourth output has the closed form N / M.
//
// The solve runs in double precision: the stage conductances scale with g, near 1e-3 at a
// 40 Hz cutoff, and in single precision rounding noise swamped the states there (at 192 kHz
// the filter ran away).
//
// Each sample's solve depends on the previous one's states, so its cost is the length of
// that chain of dependent operations, not the number of operations. The polynomials are
// therefore summed as two halves that are worked out side by side, and the stage currents
// come straight from the node equations of the stages below (the current into a stage is its
// state plus the current it passes on, less its output), which needs no division by a
// conductance; only the stage outputs y3 and y2 divide, by reciprocals worked out early. The
// algebra is that of the closed form; the results differ from it only by rounding in double
// precision, far below the single-precision output.
//
// Both channels' ladders: the four capacitor states and the previous input.
struct LadderPair
{
    Pair s1, s2, s3, s4, previousInput;

    // One sample; returns k y4 for each channel.
    Pair process (Pair x, Pair gc, Pair kr) noexcept
    {
        const Pair u = (x + previousInput) * 0.5 - kr * s4;
        const Pair g0 = gc * tanhRatio (u * u);
        const Pair d21 = kappa * (s2 - s1);
        const Pair g1 = gc * kappa * tanhRatio (d21 * d21);
        const Pair d32 = kappa * (s3 - s2);
        const Pair g2 = gc * kappa * tanhRatio (d32 * d32);
        const Pair d43 = kappa * (s4 - s3);
        const Pair g3 = gc * kappa * tanhRatio (d43 * d43);
        const Pair l4 = lambda * s4;
        const Pair g4 = gc * lambda * tanhRatio (l4 * l4);

        const Pair inverseG2 = 1.0 / g2;
        const Pair inverseG3 = 1.0 / g3;

        // N = A3 g3 + B3 and M = C3 g3 + D3, each half independent of the other.
        const Pair s34 = s3 + s4;
        const Pair a3 = ((s1 + s2 + s34 + g0 * x) * g1 + (s2 + s34)) * g2 + (s34 + 2.0 * s34 * g1);
        const Pair b3 = s4 * ((1.0 + 2.0 * g1) + (3.0 * g1 + 2.0) * g2);
        const Pair c3 = ((kr * g0 + (g4 + 4.0)) * g1 + (g4 + 3.0)) * g2 + (((2.0 * g4 + 4.0) * g1 + g4) + 2.0);
        const Pair e3 = (g4 + 1.0) + (2.0 * g4 + 2.0) * g1 + ((3.0 * g4 + 3.0) * g1 + (2.0 * g4 + 2.0)) * g2;
        const Pair y4 = (a3 * g3 + b3) / (c3 * g3 + e3);

        // Stage currents from the bottom up: i3 into the last stage, i2 into the third, i1
        // into the second.
        const Pair i3 = s4 - (1.0 + g4) * y4;
        const Pair y3 = y4 - i3 * inverseG3;
        const Pair i2 = (s3 + i3) - y3;
        const Pair y2 = y3 - i2 * inverseG2;
        const Pair i1 = (s2 + i2) - y2;

        s1 = s1 + 2.0 * ((x - kr * y4) * g0 + i1);
        s2 = s2 + 2.0 * (i2 - i1);
        s3 = s3 + 2.0 * (i3 - i2);
        s4 = s4 - 2.0 * (y4 * g4 + i3);

        previousInput = x;
        return kr * y4;   // the resonance also scales the output
    }
};
} // namespace

void GadgetN10::Ladder::flush() noexcept
{
    flushState (s1);
    flushState (s2);
    flushState (s3);
    flushState (s4);
}

void GadgetN10::process (float* left, float* right, int n, float)
{
    if (! beginBlock())
        return;

    oscillator.beginBlock (rate, sampleRate);
    const float lo = std::log10 (40.0f);
    const float span = std::log10 (20000.0f) - lo;
    const float base = control (0);
    const float sr = fs();
    const float maxCutoff = sr * maxCutoffRatio;
    const bool oscillating = sweep.lfoDepth != 0.0f;

    // The cutoff of a sample depends only on the inputs, never on the ladders, so it is
    // worked out for a stretch of samples first. The transcendental functions of neighbouring
    // samples then overlap, and the ladders run on their own, their two channels side by side.
    LadderPair ladders { { ladderL.s1, ladderR.s1 }, { ladderL.s2, ladderR.s2 }, { ladderL.s3, ladderR.s3 },
                         { ladderL.s4, ladderR.s4 }, { (double) ladderL.previousInput, (double) ladderR.previousInput } };
    const Pair resonance ((double) k);

    constexpr int stretch = 64;
    std::array<float, stretch> gains;
    float lastPosition = -1.0f;   // no position: the first sample computes its tangent

    for (int start = 0; start < n; start += stretch)
    {
        const int count = std::min (stretch, n - start);
        float* const l = left + start;
        float* const r = right + start;

        for (int j = 0; j < count; ++j)
        {
            const float e = envelope.processRms (l[j], r[j]);
            // Without depth the oscillator's value is multiplied by 0 anyway; its phase still
            // has to wrap as it would.
            const float theta = oscillator.argument (start + j);
            const float lfo = oscillating ? dsp::Lfo::sine (theta) : 0.0f;
            const float pos = sweep.position (base, e, lfo);

            // The position is often pinned at an end of its range, and then so is the cutoff.
            if (pos != lastPosition)
            {
                lastPosition = pos;
                // At 40 kHz and below the top of the sweep would reach half the sample rate,
                // where the tangent grows without bound and then turns negative.
                const float fc = std::min (std::pow (10.0f, span * pos + lo), maxCutoff);
                g = std::tan (fc * 3.1415927f / sr);
            }
            gains[(size_t) j] = g;
        }

        for (int j = 0; j < count; ++j)
        {
            const Pair y = ladders.process (Pair ((double) l[j], (double) r[j]), (double) gains[(size_t) j], resonance);
            l[j] = (float) y.left();
            r[j] = (float) y.right();
        }
    }

    ladderL.s1 = ladders.s1.left();
    ladderL.s2 = ladders.s2.left();
    ladderL.s3 = ladders.s3.left();
    ladderL.s4 = ladders.s4.left();
    ladderL.previousInput = (float) ladders.previousInput.left();
    ladderR.s1 = ladders.s1.right();
    ladderR.s2 = ladders.s2.right();
    ladderR.s3 = ladders.s3.right();
    ladderR.s4 = ladders.s4.right();
    ladderR.previousInput = (float) ladders.previousInput.right();

    ladderL.flush();
    ladderR.flush();
    envelope.flush();
    oscillator.endBlock (n);
}

void GadgetN10::reset()
{
    ladderL = {};
    ladderR = {};
    envelope.reset();
    oscillator.reset();
}
