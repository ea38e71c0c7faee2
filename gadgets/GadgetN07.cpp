#include "GadgetN07.h"
#include "WideLoopsBuild.h"

#include "dsp/maths/Float4Functions.h"
#include "dsp/StateVariableFilter.h"

#include <algorithm>

GadgetN07::GadgetN07()
    : WideLoops ("Vozid Ezuzo Zoved", 11, 4, { "Course", "Reson", "LFO", "Env" }, { 0.0f, 0.5f, 0.0f, 0.5f })
{
    description = "Some people like dogs, and some people like cats. That's why a Vozid Ezuzo zoved should have "
                  "been made for a long time for cat lovers playing guitar. This gadget is an attempt to transform "
                  "a joke into something usable. You may try to control the course knob with a MIDI pedal if you "
                  "have one.";

    for (size_t j = 0; j < (size_t) numFormants; ++j)
    {
        logStart[j] = std::log10 (startFormant[j]);
        logSpan[j] = std::log10 (endFormant[j]) - logStart[j];
    }
}

void GadgetN07::updateInternals()
{
    needsUpdate = false;
    const float rate = fs();

    // Damping 1 / 40^(2r - 1) with r from 0.3 to 1: about 4.37 (broad) down to 0.025 (a peak of 40).
    const float damping = 1.0f / std::pow (40.0f, (0.7f * control (1) + 0.3f) * 2.0f - 1.0f);
    k.fill (damping);

    basePosition = control (0);
    sweep.setFromKnobs (control (3), control (2));
    lfoRate = dsp::logInterpolate (0.1f, 10.0f, control (2));
    dsp::setSweepEnvelopeTimes (envelope, rate);
}

namespace
{
using dsp::Float4;

constexpr int lanes = 4;           // three filters and an idle lane
constexpr int chunkLength = 128;   // samples whose filter designs are worked out together

// The three filter states of a channel side by side, a fourth lane idle, so that the six
// stages of a sample run as two four-wide operations.
struct FilterStates
{
    Float4 a, b;
};

// One sample through the three band-pass filters of both channels, each channel's outputs
// added in the order 0, 1, 2: lanes 0 and 1 of the two sums, (bp0 + bp1) + bp2, hold left and
// right.
inline void filterSample (float& left, float& right, Float4 g, Float4 h, Float4 k, FilterStates& l, FilterStates& r) noexcept
{
    using Svf = dsp::StateVariableFilter;
    const Float4 bpL = Svf::runStage (Float4::fill (left), g, k, h, l.a, l.b).bp;
    const Float4 bpR = Svf::runStage (Float4::fill (right), g, k, h, r.a, r.b).bp;
    const Float4 low = dsp::interleaveLow (bpL, bpR);     // L0 R0 L1 R1
    const Float4 high = dsp::interleaveHigh (bpL, bpR);   // L2 R2 L3 R3
    const Float4 total = (low + low.upperHalf()) + high;
    left = total.first();
    right = total.lane (1);
}

// What the filter designs of a block share, taken from the gadget once per block so that the
// design loop holds it in registers.
struct FormantDesign
{
    Float4 base, envDepth, lfoDepth, limit, piOverRate;
    bool oscillatorHeard;
    Float4 logSpan[GadgetN07::numFormants], logStart[GadgetN07::numFormants], k[GadgetN07::numFormants];

    // The filter designs of four samples from their levels and oscillator angles: the formant
    // positions, their frequencies (kept below the limit), the prewarped g and the stage gain
    // h, a row per sample with the three filters side by side.
    void designGroup (const float* level, const float* angle, float (*gs)[4], float (*hs)[4]) const noexcept
    {
        const Float4 zero = Float4::zero(), one = Float4::fill (1.0f);
        const Float4 lfoValue = oscillatorHeard ? dsp::kernels::sin4 (Float4::load (angle)) : zero;
        Float4 position = base + Float4::load (level) * envDepth + lfoValue * lfoDepth;
        position = dsp::higherOf (dsp::lowerOf (position, one), zero);

        Float4 gj[lanes], hj[lanes];
        for (size_t j = 0; j < (size_t) GadgetN07::numFormants; ++j)
        {
            Float4 f = dsp::kernels::exp10x4 (logSpan[j] * position + logStart[j]);
            f = dsp::lowerOf (f, limit);
            gj[j] = dsp::kernels::tan4 (f * piOverRate);
            hj[j] = one / (gj[j] * k[j] + one + gj[j] * gj[j]);
        }
        gj[lanes - 1] = hj[lanes - 1] = zero;

        // Four samples' designs turned into rows of the three filters side by side.
        dsp::transpose (gj[0], gj[1], gj[2], gj[3]);
        dsp::transpose (hj[0], hj[1], hj[2], hj[3]);
        for (int s = 0; s < lanes; ++s)
        {
            gj[s].store (gs[s]);
            hj[s].store (hs[s]);
        }
    }
};
} // namespace


void GadgetN07::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    lfo.beginBlock (lfoRate, sampleRate);
    const float rate = fs();
    FormantDesign design { Float4::fill (basePosition), Float4::fill (sweep.envDepth), Float4::fill (sweep.lfoDepth),
                           Float4::fill (rate * highestFormantRatio), Float4::fill (dsp::pi / rate),
                           sweep.lfoDepth != 0.0f, {}, {}, {} };
    for (size_t j = 0; j < (size_t) numFormants; ++j)
    {
        design.logSpan[j] = Float4::fill (logSpan[j]);
        design.logStart[j] = Float4::fill (logStart[j]);
        design.k[j] = Float4::fill (k[j]);
    }
    const Float4 kv = Float4::of (k[0], k[1], k[2], 0.0f);
    FilterStates l { Float4::of (leftA[0], leftA[1], leftA[2], 0.0f), Float4::of (leftB[0], leftB[1], leftB[2], 0.0f) };
    FilterStates r { Float4::of (rightA[0], rightA[1], rightA[2], 0.0f), Float4::of (rightB[0], rightB[1], rightB[2], 0.0f) };

    for (int done = 0; done < n; done += chunkLength)
    {
        const int m = std::min (chunkLength, n - done);
        float* const inL = left + done;
        float* const inR = right + done;

        // The playing level and the oscillator angle carry over from sample to sample. Whole
        // groups of four follow: the lanes past the chunk's end get a harmless level and angle
        // and their designs are never used.
        alignas (16) float level[chunkLength];
        alignas (16) float angle[chunkLength];
        envelope.processRms (inL, inR, level, m);
        lfo.arguments (done, m, angle);
        const int groupEnd = (m + 3) & ~3;
        for (int i = m; i < groupEnd; ++i)
            level[i] = angle[i] = 0.0f;

        // A sample's design depends on nothing but its level and angle, so the designs run one
        // group of four ahead of the filters: the filter recursions are bound by latency and
        // leave the execution units mostly idle, so the next group's design work fills them,
        // while never holding up the samples being filtered.
        alignas (16) float gs[chunkLength][lanes];
        alignas (16) float hs[chunkLength][lanes];
        design.designGroup (level, angle, gs, hs);
        for (int i = 0; i < groupEnd; i += lanes)
        {
            if (i + lanes < groupEnd)
                design.designGroup (level + i + lanes, angle + i + lanes, gs + i + lanes, hs + i + lanes);

            for (int s = i; s < std::min (i + lanes, m); ++s)
                filterSample (inL[s], inR[s], Float4::load (gs[s]), Float4::load (hs[s]), kv, l, r);
        }

        if (done + m == n)
            for (size_t j = 0; j < (size_t) numFormants; ++j)
            {
                g[j] = gs[m - 1][j];
                h[j] = hs[m - 1][j];
            }
    }

    for (size_t j = 0; j < (size_t) numFormants; ++j)
    {
        leftA[j] = l.a.lane ((int) j);
        leftB[j] = l.b.lane ((int) j);
        rightA[j] = r.a.lane ((int) j);
        rightB[j] = r.b.lane ((int) j);
        for (auto* state : { &leftA[j], &leftB[j], &rightA[j], &rightB[j] })
            dsp::flushDenormal (*state);
    }
    envelope.flush();
    lfo.endBlock (n);
}

void GadgetN07::reset()
{
    leftA.fill (0.0f);
    leftB.fill (0.0f);
    rightA.fill (0.0f);
    rightB.fill (0.0f);
    lfo.reset();
    envelope.reset();
}

template class WideLoops<GadgetN07>;
