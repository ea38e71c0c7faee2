#include "GadgetN02.h"
#include "WideLoopsBuild.h"

#include "dsp/CornerLimit.h"
#include "dsp/maths/ViaDouble.h"

#include <algorithm>
#include <array>
#include <limits>

GadgetN02::GadgetN02()
    : WideLoops ("Rozur Arizoz", 1, 3, { "Amount", "Rate", "Feedback", "" }, { 0.5f, 0.5f, 0.5f, 0.5f })
{
    description = "Rozur Arizoz is a six-stage phaser made for strange, swirling guitar sounds, the kind a few "
                  "very inventive players turned into their signature. Amount sets how far it sweeps and Rate how "
                  "fast, as on any phaser. Then turn up the feedback: that is where things become interesting.";
}

void GadgetN02::updateInternals()
{
    needsUpdate = false;
    feedback = control (2) * 0.8f;
    rate = dsp::knobToRate (control (1));
    amount = control (0);
    dryGain = wetGain = 0.5f;
}

namespace
{
constexpr int maxSweeps = GadgetN02::maxSweeps;
constexpr int perSweep = 2 * GadgetN02::numStages;   // left chain's stages, then the right's

// The base corner and the cap of every stage of a piece's designs, laid out as the designs
// are: only the top stage is capped (no cap is an infinite one).
struct StageTable
{
    std::array<float, (size_t) (maxSweeps * perSweep)> corner {}, cap {};

    StageTable()
    {
        for (int i = 0; i < maxSweeps * perSweep; ++i)
        {
            const int k = i % GadgetN02::numStages;
            corner[(size_t) i] = GadgetN02::baseCorners[(size_t) k];
            cap[(size_t) i] = k == GadgetN02::numStages - 1 ? GadgetN02::topCornerLimit
                                                             : std::numeric_limits<float>::infinity();
        }
    }
};

const StageTable stageTable;
} // namespace

// All six corners move by the same factor, 10^-amount .. 10^amount, so the notches keep
// their spacing on a log scale while they sweep. The designs depend on the oscillators alone,
// so every design of a piece is made at once, before its samples are filtered: the tangents
// and divisions of all of them run side by side in loops of plain inline arithmetic (the
// kernels are branch-free, correctly rounded but for a rare unit in the last place), and the
// filters, whose own recursion sets their pace, find each design ready when they reach it.
void GadgetN02::designSweeps (const float* thetas, int sweeps, Designs& out) const noexcept
{
    const float rateHz = fs();
    std::array<float, (size_t) (2 * maxSweeps)> multipliers;
    for (int i = 0; i < 2 * sweeps; ++i)
        multipliers[(size_t) i] = dsp::kernels::exp10 (dsp::Lfo::triangle (thetas[i]) * amount);

    std::array<float, (size_t) (maxSweeps * perSweep)> spread;
    for (int s = 0; s < sweeps; ++s)
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < numStages; ++k)
                spread[(size_t) (s * perSweep + c * numStages + k)] = multipliers[(size_t) (2 * s + c)];

    for (int i = 0; i < sweeps * perSweep; ++i)
    {
        float corner = stageTable.corner[(size_t) i] * spread[(size_t) i];
        corner = corner > stageTable.cap[(size_t) i] ? stageTable.cap[(size_t) i] : corner;
        const float angle = (dsp::belowNyquist (corner, rateHz) * dsp::pi) / rateHz;
        dsp::OnePoleFilter stage;
        stage.setAllpass (dsp::kernels::tan (angle));
        out.a1[(size_t) i] = stage.a1;
        out.b0[(size_t) i] = stage.b0;
        out.b1[(size_t) i] = stage.b1;
    }
}

void GadgetN02::useDesign (const Designs& designs, int sweep) noexcept
{
    for (int k = 0; k < numStages; ++k)
        for (int c = 0; c < 2; ++c)
        {
            auto& stage = (c == 0 ? chainLeft : chainRight)[(size_t) k];
            const auto i = (size_t) (sweep * perSweep + c * numStages + k);
            stage.a1 = designs.a1[i];
            stage.b0 = designs.b0[i];
            stage.b1 = designs.b1[i];
        }
}

// A stretch of samples that share one design: the coefficients stay in registers.
void GadgetN02::runStretch (float* left, float* right, int m) noexcept
{
    Chain l = chainLeft, r = chainRight;
    float lastL = lastOutLeft, lastR = lastOutRight;

    for (int i = 0; i < m; ++i)
    {
        // The dry half is the chain input, already carrying the feedback.
        const float uL = left[i] + feedback * lastL;
        const float uR = right[i] + feedback * lastR;
        float yL = uL, yR = uR;
        for (int k = 0; k < numStages; ++k)
        {
            yL = l[(size_t) k].processSample (yL);
            yR = r[(size_t) k].processSample (yR);
        }
        lastL = yL;
        lastR = yR;
        left[i] = uL * dryGain + yL * wetGain;
        right[i] = uR * dryGain + yR * wetGain;
    }

    chainLeft = l;
    chainRight = r;
    lastOutLeft = lastL;
    lastOutRight = lastR;
}

void GadgetN02::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    lfoLeft.beginBlock (rate, sampleRate);
    lfoRight.beginBlock (rate, sampleRate);

    Designs designs;
    std::array<int, (size_t) maxSweeps> sweepAt;
    std::array<float, (size_t) (2 * maxSweeps)> thetas;

    for (int start = 0; start < n; start += pieceLength)
    {
        const int count = std::min (pieceLength, n - start);

        // Where the piece's designs fall and the oscillators' arguments there. The sweep is
        // refreshed every eighth sample, counted across blocks; the wrap test runs every
        // sample, so even a block spanning many oscillator periods keeps the argument inside
        // one period.
        int sweeps = 0;
        for (int j = 0; j < count; ++j)
        {
            const float thetaLeft = lfoLeft.argument (start + j);
            const float thetaRight = lfoRight.argument (start + j);
            if (coefficientCounter >= refreshInterval)
            {
                coefficientCounter = 0;
                sweepAt[(size_t) sweeps] = j;
                thetas[(size_t) (2 * sweeps)] = thetaLeft;
                thetas[(size_t) (2 * sweeps + 1)] = thetaRight;
                ++sweeps;
            }
            ++coefficientCounter;
        }

        designSweeps (thetas.data(), sweeps, designs);

        for (int j = 0, sweep = 0; j < count;)
        {
            if (sweep < sweeps && sweepAt[(size_t) sweep] == j)
                useDesign (designs, sweep++);
            const int next = sweep < sweeps ? sweepAt[(size_t) sweep] : count;
            runStretch (left + start + j, right + start + j, next - j);
            j = next;
        }
    }

    lfoLeft.endBlock (n);
    lfoRight.endBlock (n);

    for (auto& stage : chainLeft)
        stage.flush();
    for (auto& stage : chainRight)
        stage.flush();
    dsp::flushDenormal (lastOutLeft);
    dsp::flushDenormal (lastOutRight);
}

void GadgetN02::reset()
{
    coefficientCounter = refreshInterval;   // the first sample computes the coefficients
    lfoLeft.reset();
    lfoRight.reset();
    lastOutLeft = lastOutRight = 0.0f;
    for (auto& stage : chainLeft)
        stage.reset();
    for (auto& stage : chainRight)
        stage.reset();
}

template class WideLoops<GadgetN02>;
