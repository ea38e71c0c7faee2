#include "GadgetN10.h"
#include "WideLoopsBuild.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/simd/Double2.h"

namespace
{
// Both channels' ladders are solved side by side: the left channel's in the first lane of a
// Double2, the right channel's in the second, each getting exactly the operations of a scalar
// solve.
using dsp::Double2;

constexpr double kappa = 0.5446623;    // coupling of the inner stages
constexpr double lambda = 0.18155411;  // coupling of the last stage

// The conductance of a diode pair relative to its small-signal value is tanh (y) / y, here the
// rational approximation ((q + 105) q + 945) / ((15 q + 420) q + 945) in q = y^2. Both
// quadratics have real negative roots, so the ratio is (q + a1) (q + a2) / (15 (q + b1) (q + b2)):
// two short products side by side instead of two nested polynomials. For a stage driven by
// c d (c its coupling, d the voltage across it) the roots are divided by c^2 once, here, so the
// square of d enters as it is.
struct DiodeRoots
{
    double a1, a2, b1, b2;

    static constexpr DiodeRoots forCoupling (double c) noexcept
    {
        const double c2 = c * c;
        return { 9.9412171226666775 / c2, 95.058782877333323 / c2, 2.4674374053292041 / c2, 25.532562594670796 / c2 };
    }
};

constexpr DiodeRoots inputRoots = DiodeRoots::forCoupling (1.0);
constexpr DiodeRoots innerRoots = DiodeRoots::forCoupling (kappa);
constexpr DiodeRoots lastRoots = DiodeRoots::forCoupling (lambda);

// scale g c tanh (c d) / (c d), with scale15 = scale / 15, as a numerator and a denominator:
// the solve carries the fractions through and divides once at the end. The scale enters as
// (scale15 d) d beside d d; either way it is two products and a sum past the difference.
struct Conductance
{
    Double2 n, d;
};

inline Conductance diodeConductance (Double2 v, Double2 scale15, Double2 scaledA1, const DiodeRoots& r) noexcept
{
    const Double2 q = v * v;
    return { ((scale15 * v) * v + scaledA1) * (q + r.a2), (q + r.b1) * (q + r.b2) };
}

// Twice the denominator of the same conductance, the doubling folded into the first factor.
inline Double2 doubledDenominator (Double2 v, const DiodeRoots& r) noexcept
{
    return ((v + v) * v + 2.0 * r.b1) * (v * v + r.b2);
}

inline void flushState (double& x) noexcept
{
    if (x >= -1.0e-8 && x <= 1.0e-8)
        x = 0.0;
}
} // namespace

GadgetN10::GadgetN10()
    : WideLoops ("Zeverodaz", 8, 4, { "Cutoff", "Reson", "LFO", "Env" }, { 1.0f, 0.5f, 0.0f, 0.5f })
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
// trapezoidal network is linear: four node equations in the stage outputs y1..y4, the first
// fed by the input through G0 and by the feedback k y4, the last leaking to ground through G4.
//
// The solve runs in double precision: the stage conductances scale with g, near 1e-3 at a
// 40 Hz cutoff, and in single precision rounding noise swamped the states there (at 192 kHz
// the filter ran away).
//
// Each sample's solve depends on the previous one's states, so its cost is the length of
// that chain of dependent operations as long as the operations themselves fit beside it. The
// ladder without its feedback is tridiagonal; its determinant and the numerators of its
// outputs come from the continuants (the minors from either end), all sums of positive
// terms. y4 is the closed form N / M. The other outputs then follow without a chain of
// back-substitution: the feedback only changes the drive of the first stage, to
// G0 (x - k y4), so each yj is its numerator without the input plus G0 (x - k y4) times its
// share of the first stage's drive, over the determinant of the tridiagonal part, all of it
// prepared while y4 is being divided. The new state of a trapezoidal stage is 2 y - s.
//
// Divisions are slow and queue on one divider, so the conductances stay fractions n / d. The
// determinant and every minor are multilinear in the conductances (each appears at most once
// in any product), so each is carried multiplied by the denominators of the conductances it
// contains: a 1 of the capacitor becomes d, a conductance becomes n. What remains are
// quotients over den (y4) and over det den (the new states), all from the one reciprocal of
// det den. The denominators are positive products of
// terms of the size of q^2, so their range is far from the limits of a double.
//
// Both channels' ladders: the four capacitor states and the previous input.
struct LadderPair
{
    Double2 s1, s2, s3, s4, previousInput;

    // One sample with g15 = g / 15, gk15 = g kappa / 15, gl15 = g lambda / 15; returns k y4 for
    // each channel.
    Double2 process (Double2 x, Double2 g15, Double2 gk15, Double2 gl15, Double2 kr) noexcept
    {
        const Double2 v1 = s2 - s1, v2 = s3 - s2, v3 = s4 - s3;
        const Double2 gka1 = gk15 * innerRoots.a1;
        const auto [n0, d0] = diodeConductance ((x + previousInput) * 0.5 - kr * s4, g15, g15 * inputRoots.a1, inputRoots);
        const auto [n1, d1] = diodeConductance (v1, gk15, gka1, innerRoots);
        const auto [n2, d2] = diodeConductance (v2, gk15, gka1, innerRoots);
        const auto [n3, d3] = diodeConductance (v3, gk15, gka1, innerRoots);
        const auto [n4, d4] = diodeConductance (s4, gl15, gl15 * lastRoots.a1, lastRoots);
        const Double2 twoD2 = doubledDenominator (v2, innerRoots);
        const Double2 twoD4 = doubledDenominator (s4, lastRoots);

        // Leading minors theta (from the input end) with their partners beta, trailing minors
        // phi (from the grounded end) with their partners gamma; each name carries the
        // denominators of the conductances in it (D = d1 d2 d3 d4). The ones on the way to the
        // determinant are expanded so that the conductances of a stage combine among
        // themselves first, which shortens the chain.
        const Double2 theta1 = d1 + n1;                                      // d1
        const Double2 beta2 = theta1 + n1;                                   // d1
        const Double2 theta2 = d1 * (d2 + n2) + n1 * (twoD2 + n2);          // d1 d2
        const Double2 n2beta2 = n2 * beta2;                                  // d1 d2
        const Double2 gamma4 = d4 + n4;                                      // d4
        const Double2 n3d4 = n3 * d4;                                        // d3 d4
        const Double2 phi4 = d3 * gamma4 + n3d4;                             // d3 d4
        const Double2 gamma3 = d3 * gamma4 + n3 * (twoD4 + n4);              // d3 d4
        const Double2 phi3 = d2 * gamma3 + n2 * phi4;                        // d2 d3 d4
        const Double2 phi2 = d1 * (phi3 + n2 * gamma3) + n1 * phi3;          // D
        const Double2 det = gamma3 * theta2 + n2beta2 * phi4;                // D

        // Numerators of the outputs from the states alone (z), and (w) per unit of first-stage
        // drive.
        const Double2 n12 = n1 * n2;
        const Double2 w4 = n12 * n3d4;                                       // D
        const Double2 w3 = n12 * phi4;                                       // D
        const Double2 w2 = n1 * phi3;                                        // D
        const Double2 lower = phi3 * s2 + n2 * (phi4 * s3 + n3d4 * s4);     // d2 d3 d4
        const Double2 upper = theta2 * s3 + n2 * (theta1 * s2 + n1 * s1);   // d1 d2
        const Double2 z1 = phi2 * s1 + n1 * lower;                           // D
        const Double2 z2 = theta1 * lower + w2 * s1;                         // D
        const Double2 z3 = phi4 * upper + n3d4 * (theta2 * s4);              // D
        // d4 theta3 s4 + n3 d4 upper, theta3 = d3 (theta2 + n2 beta2) + n3 theta2
        const Double2 z4 = ((d3 * s4) * d4) * (theta2 + n2beta2) + n3d4 * (s4 * theta2 + upper);   // D

        // y4 = num / den, den = d0 det + k n0 w4. With the drive of the first stage
        // x - k y4 = d0 (x det - k z4) / den, each new state 2 yj - sj is one quotient over
        // det den: its numerator is ready while the determinant is being inverted, and the
        // states follow from the reciprocal in one product.
        const Double2 num = d0 * z4 + n0 * (x * w4);
        const Double2 den = d0 * det + kr * (n0 * w4);
        const Double2 r = 1.0 / (den * det);
        const Double2 numDet = num * det;
        const Double2 excess = x * det - kr * z4;
        const Double2 twoN0 = n0 + n0;

        s1 = ((z1 + z1) * den + (twoN0 * phi2) * excess) * r - s1;
        s2 = ((z2 + z2) * den + (twoN0 * w2) * excess) * r - s2;
        s3 = ((z3 + z3) * den + (twoN0 * w3) * excess) * r - s3;
        s4 = (numDet + numDet) * r - s4;

        previousInput = x;
        return (kr * numDet) * r;   // k y4: the resonance also scales the output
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

void GadgetN10::render (float* left, float* right, int n, float) noexcept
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
    LadderPair ladders { Double2::of (ladderL.s1, ladderR.s1), Double2::of (ladderL.s2, ladderR.s2),
                         Double2::of (ladderL.s3, ladderR.s3), Double2::of (ladderL.s4, ladderR.s4),
                         Double2::of ((double) ladderL.previousInput, (double) ladderR.previousInput) };
    const Double2 resonance = Double2::fill ((double) k);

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
            const double gain = gains[(size_t) j];
            const Double2 y = ladders.process (Double2::of ((double) l[j], (double) r[j]), Double2::fill (gain * (1.0 / 15.0)),
                                               Double2::fill (gain * (kappa / 15.0)), Double2::fill (gain * (lambda / 15.0)), resonance);
            l[j] = (float) y.first();
            r[j] = (float) y.second();
        }
    }

    ladderL.s1 = ladders.s1.first();
    ladderL.s2 = ladders.s2.first();
    ladderL.s3 = ladders.s3.first();
    ladderL.s4 = ladders.s4.first();
    ladderL.previousInput = (float) ladders.previousInput.first();
    ladderR.s1 = ladders.s1.second();
    ladderR.s2 = ladders.s2.second();
    ladderR.s3 = ladders.s3.second();
    ladderR.s4 = ladders.s4.second();
    ladderR.previousInput = (float) ladders.previousInput.second();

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

template class WideLoops<GadgetN10>;
