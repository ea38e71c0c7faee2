#include "TubeStage.h"

#include "dsp/simd/Float4.h"
#include "dsp/simd/WideUnits.h"

#include <cmath>

using dsp::Float4;

namespace
{
constexpr float plateSupply = 300.0f;
constexpr float plateScale = 1e-5f;   // plate current per volt below the supply
constexpr float gridScale = 5e-6f;

// The grid conducts above this input; compared in double precision. As a float bound: the
// largest float that is not above it, so that u > bound in float means the same as
// (double) u > threshold.
constexpr double gridThreshold = -0.251096833179776;

float gridBound()
{
    float f = (float) gridThreshold;
    if ((double) f > gridThreshold)
        f = std::nextafter (f, -1.0f);
    return f;
}

// The grid current polynomial of the model, u - c.
float gridExcess (float u)
{
    if ((double) u <= gridThreshold)
        return 0.0f;
    const float c = u * u * u * (8.42395e-6f - 9.449697e-12f * (u * u * u)) + 0.02942225f * u
                    - 0.22971919f - 0.0006697137f * (u * u);
    return u - c;
}

// Per block and channel: the gains, the 30 Hz coupling high-pass and the cathode step folded
// into constants.
//
// The cathode takes one midpoint step of dV/dt = K (s - a V) per sample, with s the sum of
// the plate and grid currents. That step is linear in V and s, so it is V' = alpha V + beta s
// with alpha = 1 - a beta and beta = K T (1 - a K T / 2) (T the sample period). The currents
// are, with d = u + 1.5 (u the grid voltage) and q = |d|^3 + 3 |d|^2 + 6 |d| + 12:
//   plate curve p = 200 - 100 (f d / (f |d| + 12)) = A + B / q, with A = 100 and B = 1200
//   for d > 0, A = 300 and B = -1200 otherwise (f |d| + 12 is q), both scaled by the soft
//   limit 1 - 0.006 u when u > 0;
//   plate current (300 - p) 1e-5, grid current (u - c) 5e-6.
// So beta s is a part that needs no division plus a part over q; the next sample's grid
// voltage needs only their sum, and the polynomials in u run beside the division instead of
// after it. Mathematically this is the model's arithmetic; the float results differ from a
// literal evaluation only by rounding.
struct Coefficients
{
    float preGain, postGain, alpha, beta;
    float hpA, hpB, hpC;
    // beta times the constants of the currents
    float base200, base06;              // plate part without division, for d > 0
    float swing12, swing72;             // plate part over q: beta 1e-5 (1200 - 7.2 u)
    float grid0, grid1, grid2, grid3, grid6;
};

Coefficients beginBlock (TubeStage& stage)
{
    const float fs = (float) stage.sampleRate;
    const float invFs = 1.0f / fs;
    if (! (stage.couplingRate == stage.sampleRate))
    {
        stage.couplingTangent = std::tan (94.24778f / fs);   // 30 Hz coupling high-pass
        stage.couplingRate = stage.sampleRate;
    }
    const float t = stage.couplingTangent;
    const float d0 = 1.0f / (t + 1.0f);
    if (! (stage.drive == stage.appliedDrive))
        stage.setDrive (stage.drive);

    constexpr double a = 0.001, K = 100000.0;
    const double kt = K * (double) invFs;
    const double beta = kt * (1.0 - a * 0.5 * kt);
    const double alpha = 1.0 - a * beta;
    const double plate = beta * plateScale, grid = beta * gridScale;

    return { stage.preGain, stage.postGain, (float) alpha, (float) beta,
             (t - 1.0f) * d0, d0, -d0,
             (float) (plate * 200.0), (float) (plate * 0.6),
             (float) (plate * 1200.0), (float) (plate * 7.2),
             (float) (grid * 0.22971919), (float) (grid * (1.0 - 0.02942225)), (float) (grid * 0.0006697137),
             (float) (grid * 8.42395e-6), (float) (grid * 9.449697e-12) };
}

// The left and right channels in lanes 0 and 1 (2 and 3 repeat them and are not used).
Float4 lanes (float l, float r) noexcept { return Float4::of (l, r, l, r); }

struct LaneCoefficients
{
    Float4 preGain, postGain, alpha, hpA, hpB, hpC, base200, base06, swing12, swing72,
           grid0, grid1, grid2, grid3, grid6;
    Float4 swingNeg = Float4::zero() - swing12;
    Float4 gridStart = Float4::fill (gridBound());

    LaneCoefficients (const Coefficients& l, const Coefficients& r)
        : preGain (lanes (l.preGain, r.preGain)), postGain (lanes (l.postGain, r.postGain)),
          alpha (lanes (l.alpha, r.alpha)), hpA (lanes (l.hpA, r.hpA)), hpB (lanes (l.hpB, r.hpB)),
          hpC (lanes (l.hpC, r.hpC)), base200 (lanes (l.base200, r.base200)), base06 (lanes (l.base06, r.base06)),
          swing12 (lanes (l.swing12, r.swing12)), swing72 (lanes (l.swing72, r.swing72)),
          grid0 (lanes (l.grid0, r.grid0)), grid1 (lanes (l.grid1, r.grid1)), grid2 (lanes (l.grid2, r.grid2)),
          grid3 (lanes (l.grid3, r.grid3)), grid6 (lanes (l.grid6, r.grid6)) {}
};

void feedbackFromCurrents (TubeStage& s, const Coefficients& k)
{
    if (! s.feedbackValid)
    {
        s.feedbackBase = k.beta * (s.plateCurrent + s.gridCurrent);
        s.feedbackGrid = 0.0f;
        s.feedbackGridTop = 0.0f;
        s.feedbackSwing = 0.0f;
        s.feedbackValid = true;
    }
}

// Both channels' stages in lanes 0 and 1: the cathode, the parts of the next sample's
// feedback, the coupling filter, and the last plate voltage and grid voltage.
struct TriodeLanes
{
    Float4 cathode, base, grid, gridTop, swing, coupling;
    Float4 plate = Float4::zero(), u = Float4::zero();

    TriodeLanes (const TubeStage& l, const TubeStage& r) noexcept
        : cathode (lanes (l.cathodeVoltage, r.cathodeVoltage)), base (lanes (l.feedbackBase, r.feedbackBase)),
          grid (lanes (l.feedbackGrid, r.feedbackGrid)), gridTop (lanes (l.feedbackGridTop, r.feedbackGridTop)),
          swing (lanes (l.feedbackSwing, r.feedbackSwing)), coupling (lanes (l.couplingState, r.couplingState)) {}

    // One sample of the pre-gained input x through the stage, out through the coupling
    // high-pass and the post gain.
    Float4 step (Float4 x, const LaneCoefficients& k) noexcept
    {
        const Float4 zero = Float4::zero(), half = Float4::fill (1.5f);
        const Float4 hundred = Float4::fill (100.0f), threeHundred = Float4::fill (300.0f);
        const Float4 plus1200 = Float4::fill (1200.0f), minus1200 = Float4::fill (-1200.0f);

        // The grid voltage plus 1.5 from the previous sample's currents; only the last
        // addition waits for the previous division.
        const Float4 aV = k.alpha * cathode;
        const Float4 d = ((((x + half) - aV) - base) - grid - gridTop) + swing;
        cathode = aV + (((base + grid + gridTop) - swing));
        u = d - half;

        const Float4 e = dsp::magnitude (d);
        const Float4 q = (d * d) * (e + Float4::fill (3.0f)) + (e * Float4::fill (6.0f) + Float4::fill (12.0f));

        const dsp::Mask4 positive = dsp::greaterThan (d, zero);
        const dsp::Mask4 limited = dsp::greaterThan (u, zero);
        const dsp::Mask4 conducts = dsp::greaterThan (u, k.gridStart);

        // Plate curve A + B / q, with the soft limit folded into A and B.
        const Float4 limit = Float4::fill (0.006f);
        const Float4 plateA = dsp::select (limited, hundred - (limit * hundred) * u,
                                           dsp::select (positive, hundred, threeHundred));
        const Float4 plateB = dsp::select (limited, plus1200 - (limit * plus1200) * u,
                                           dsp::select (positive, plus1200, minus1200));
        const Float4 swingTop = dsp::select (limited, k.swing12 - k.swing72 * u,
                                             dsp::select (positive, k.swing12, k.swingNeg));
        const Float4 baseNext = dsp::select (limited, k.base200 + k.base06 * u,
                                             dsp::keepWhere (positive, k.base200));

        // Grid current, beta 5e-6 (u - c), in three parts: the sixth power is ready no later
        // than the others and its own subtraction shortens the way to the next sample.
        const Float4 u2 = u * u;
        const Float4 u2c = dsp::keepWhere (conducts, u2);
        const Float4 gridLow = dsp::keepWhere (conducts, k.grid0 + k.grid1 * u);
        const Float4 gridHigh = u2c * (k.grid2 - k.grid3 * u);
        const Float4 gridSixth = (k.grid6 * u * u) * (u2c * u);

        swing = swingTop / q;
        base = baseNext + gridLow;
        grid = gridHigh;
        gridTop = gridSixth;

        plate = plateA + plateB / q;
        const Float4 y = plate * k.hpB + coupling;
        coupling = plate * k.hpC - y * k.hpA;
        return (y * Float4::fill (0.005f)) * k.postGain;
    }

    // Hands a lane back to its stage; the currents only once a sample has run.
    void store (TubeStage& s, int lane, bool ran) const noexcept
    {
        s.cathodeVoltage = cathode.lane (lane);
        s.feedbackBase = base.lane (lane);
        s.feedbackGrid = grid.lane (lane);
        s.feedbackGridTop = gridTop.lane (lane);
        s.feedbackSwing = swing.lane (lane);
        s.couplingState = coupling.lane (lane);
        if (ran)
        {
            s.plateCurrent = (plateSupply - plate.lane (lane)) * plateScale;
            s.gridCurrent = gridExcess (u.lane (lane)) * gridScale;
        }
    }
};

// Both stages in one pass. Without a right buffer the second lane runs a copy of the left
// stage on the left input and its results are thrown away.
void run (TubeStage& leftStage, TubeStage& rightStage, float* left, float* right, int numSamples)
{
    const auto kl = beginBlock (leftStage);
    const auto kr = beginBlock (rightStage);
    feedbackFromCurrents (leftStage, kl);
    feedbackFromCurrents (rightStage, kr);
    const LaneCoefficients k (kl, kr);

    TriodeLanes triodes (leftStage, rightStage);
    for (int i = 0; i < numSamples; ++i)
    {
        const float xl = left[i];
        const float xr = right != nullptr ? right[i] : xl;
        const Float4 out = triodes.step (lanes (xl, xr) * k.preGain, k);
        left[i] = out.first();
        if (right != nullptr)
            right[i] = out.lane (1);
    }

    triodes.store (leftStage, 0, numSamples > 0);
    if (right != nullptr)
        triodes.store (rightStage, 1, numSamples > 0);
}

} // namespace

TubeStage::TubeStage()
{
    setDrive (10.0f);
}

void TubeStage::setDrive (float driveDb)
{
    drive = driveDb;
    appliedDrive = driveDb;
    preGain = std::pow (10.0f, drive / 20.0f);
    postGain = std::pow (10.0f, (12.0f - drive) / 20.0f);
    if (postGain < 1.0f)
        postGain = 1.0f;
}

void TubeStage::reset()
{
    cathodeVoltage = restCathodeVoltage;
    plateCurrent = restPlateCurrent;
    gridCurrent = restGridCurrent;
    couplingState = restCouplingState;
    feedbackValid = false;
}

void TubeStage::process (float* samples, int numSamples)
{
    TubeStage shadow = *this;
    dsp::onBestUnits ([&] { run (*this, shadow, samples, nullptr, numSamples); });
}

void TubeStage::processPair (TubeStage& leftStage, TubeStage& rightStage, float* left, float* right, int numSamples)
{
    if (left == right)
    {
        // One buffer for both: the right stage works on the left stage's output.
        leftStage.process (left, numSamples);
        rightStage.process (right, numSamples);
        return;
    }

    dsp::onBestUnits ([&] { run (leftStage, rightStage, left, right, numSamples); });
}
