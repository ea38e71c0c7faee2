#include "GadgetN07.h"

#include "dsp/Float4Select.h"
#include "dsp/Float4Tangent.h"
#include "dsp/StateVariableFilter.h"

#include <algorithm>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define FORMANT_FILTERS_SSE2 1
 #include <emmintrin.h>
#endif

GadgetN07::GadgetN07()
    : Gadgets ("Vozid Ezuzo Zoved", 11, 4, { "Course", "Reson", "LFO", "Env" }, { 0.0f, 0.5f, 0.0f, 0.5f })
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
using Lanes = float[lanes];

// The six band-pass stages of every sample of a chunk, the three filters of a channel side
// by side. The SSE2 path and the plain one do the same float operations in the same order.
void runFilters (float* left, float* right, int m, const Lanes* gs, const Lanes* hs,
                 const Lanes& kv, Lanes& aL, Lanes& bL, Lanes& aR, Lanes& bR) noexcept
{
#ifdef FORMANT_FILTERS_SSE2
    const __m128 k = _mm_loadu_ps (kv);
    __m128 sAL = _mm_loadu_ps (aL), sBL = _mm_loadu_ps (bL), sAR = _mm_loadu_ps (aR), sBR = _mm_loadu_ps (bR);

    const auto stage = [&k] (__m128 u, __m128 g, __m128 h, __m128& sA, __m128& sB)
    {
        const __m128 hp = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (_mm_sub_ps (u, _mm_mul_ps (k, sA)), _mm_mul_ps (g, sA)), sB), h);
        const __m128 bp = _mm_add_ps (_mm_mul_ps (g, hp), sA);
        sA = _mm_add_ps (bp, _mm_mul_ps (g, hp));
        const __m128 lp = _mm_add_ps (_mm_mul_ps (g, bp), sB);
        sB = _mm_add_ps (lp, _mm_mul_ps (g, bp));
        return bp;
    };
    // Lanes 0, 1 and 2 added in that order.
    const auto sum3 = [] (__m128 v)
    {
        const __m128 first2 = _mm_add_ss (v, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
        return _mm_cvtss_f32 (_mm_add_ss (first2, _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 2, 2, 2))));
    };

    for (int i = 0; i < m; ++i)
    {
        const __m128 g = _mm_load_ps (gs[i]);
        const __m128 h = _mm_load_ps (hs[i]);
        left[i] = sum3 (stage (_mm_set1_ps (left[i]), g, h, sAL, sBL));
        right[i] = sum3 (stage (_mm_set1_ps (right[i]), g, h, sAR, sBR));
    }

    _mm_storeu_ps (aL, sAL);
    _mm_storeu_ps (bL, sBL);
    _mm_storeu_ps (aR, sAR);
    _mm_storeu_ps (bR, sBR);
#else
    for (int i = 0; i < m; ++i)
    {
        float outL = 0.0f, outR = 0.0f;
        for (int j = 0; j < 3; ++j)
        {
            const float bpL = dsp::StateVariableFilter::runStage (left[i], gs[i][j], kv[j], hs[i][j], aL[j], bL[j]).bp;
            const float bpR = dsp::StateVariableFilter::runStage (right[i], gs[i][j], kv[j], hs[i][j], aR[j], bR[j]).bp;
            outL = j == 0 ? bpL : outL + bpL;
            outR = j == 0 ? bpR : outR + bpR;
        }
        left[i] = outL;
        right[i] = outR;
    }
#endif
}
} // namespace

void GadgetN07::process (float* left, float* right, int n, float)
{
    if (! beginBlock())
        return;

    const float rate = fs();
    const float highestFormant = rate * highestFormantRatio;
    const bool oscillatorHeard = sweep.lfoDepth != 0.0f;

    lfo.beginBlock (lfoRate, sampleRate);

    // The three filter states of a channel side by side, a fourth lane idle, so that the six
    // stages of a sample run as two four-wide operations.
    float aL[lanes] {}, bL[lanes] {}, aR[lanes] {}, bR[lanes] {};
    for (size_t j = 0; j < (size_t) numFormants; ++j)
    {
        aL[j] = leftA[j];
        bL[j] = leftB[j];
        aR[j] = rightA[j];
        bR[j] = rightB[j];
    }
    float kv[lanes] {};
    for (size_t j = 0; j < (size_t) numFormants; ++j)
        kv[j] = k[j];

    for (int done = 0; done < n; done += chunkLength)
    {
        const int m = std::min (chunkLength, n - done);
        float* const inL = left + done;
        float* const inR = right + done;

        // The level and the oscillator angle carry over from sample to sample.
        alignas (16) float level[chunkLength];
        alignas (16) float angle[chunkLength];
        for (int i = 0; i < m; ++i)
        {
            level[i] = envelope.processRms (inL[i], inR[i]);
            angle[i] = lfo.argument (done + i);
        }

        // Whole groups of four: the lanes past the chunk's end get a harmless level and angle
        // and their designs are never used.
        const int groupEnd = (m + 3) & ~3;
        for (int i = m; i < groupEnd; ++i)
            level[i] = angle[i] = 0.0f;

        // Positions and filter designs depend on nothing but those, so a sample's design does
        // not wait for the previous sample and four samples are worked out at once. The
        // designs are stored a sample at a time with the three filters side by side, as the
        // filter loop reads them.
        alignas (16) float gs[chunkLength][lanes];
        alignas (16) float hs[chunkLength][lanes];
        const Float4 base = Float4::fill (basePosition), envDepth = Float4::fill (sweep.envDepth);
        const Float4 lfoDepth = Float4::fill (sweep.lfoDepth), zero = Float4::fill (0.0f), one = Float4::fill (1.0f);
        const Float4 limit = Float4::fill (highestFormant), piV = Float4::fill (dsp::pi), rateV = Float4::fill (rate);
        for (int i = 0; i < groupEnd; i += lanes)
        {
            const Float4 lfoValue = oscillatorHeard ? dsp::kernels::sin4 (Float4::load (angle + i)) : zero;
            Float4 position = base + Float4::load (level + i) * envDepth + lfoValue * lfoDepth;
            position = dsp::select (dsp::greaterThan (position, one), one, position);
            position = dsp::select (dsp::greaterThan (zero, position), zero, position);

            for (size_t j = 0; j < (size_t) numFormants; ++j)
            {
                Float4 f = dsp::kernels::exp10x4 (Float4::fill (logSpan[j]) * position + Float4::fill (logStart[j]));
                f = dsp::select (dsp::greaterThan (f, limit), limit, f);
                const Float4 gj = dsp::kernels::tan4 ((f * piV) / rateV);
                const Float4 hj = one / (gj * Float4::fill (k[j]) + one + gj * gj);
                float gOut[lanes], hOut[lanes];
                gj.store (gOut);
                hj.store (hOut);
                for (int s = 0; s < lanes; ++s)
                {
                    gs[i + s][j] = gOut[s];
                    hs[i + s][j] = hOut[s];
                }
            }
            for (int s = 0; s < lanes; ++s)
                gs[i + s][lanes - 1] = hs[i + s][lanes - 1] = 0.0f;
        }

        runFilters (inL, inR, m, gs, hs, kv, aL, bL, aR, bR);

        if (done + m == n)
            for (size_t j = 0; j < (size_t) numFormants; ++j)
            {
                g[j] = gs[m - 1][j];
                h[j] = hs[m - 1][j];
            }
    }

    for (size_t j = 0; j < (size_t) numFormants; ++j)
    {
        leftA[j] = aL[j];
        leftB[j] = bL[j];
        rightA[j] = aR[j];
        rightB[j] = bR[j];
        dsp::flushDenormal (leftA[j]);
        dsp::flushDenormal (leftB[j]);
        dsp::flushDenormal (rightA[j]);
        dsp::flushDenormal (rightB[j]);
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
