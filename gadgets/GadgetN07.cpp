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

// The smaller and the larger of a and b lane by lane, b where they are equal: one
// instruction each instead of a comparison and a three-step select.
inline Float4 lowerOf (Float4 a, Float4 b) noexcept
{
#ifdef FORMANT_FILTERS_SSE2
    return { _mm_min_ps (a.v, b.v) };
#else
    return dsp::select (dsp::greaterThan (b, a), a, b);
#endif
}

inline Float4 higherOf (Float4 a, Float4 b) noexcept
{
#ifdef FORMANT_FILTERS_SSE2
    return { _mm_max_ps (a.v, b.v) };
#else
    return dsp::select (dsp::greaterThan (a, b), a, b);
#endif
}

// Square root rounded as the library's float root; the SSE2 instruction needs no check for a
// negative argument (the detector state never is one).
inline float rootOf (float x) noexcept
{
#ifdef FORMANT_FILTERS_SSE2
    return _mm_cvtss_f32 (_mm_sqrt_ss (_mm_set_ss (x)));
#else
    return std::sqrt (x);
#endif
}

constexpr int lanes = 4;           // three filters and an idle lane
constexpr int chunkLength = 128;   // samples whose filter designs are worked out together
using Lanes = float[lanes];

#ifndef FORMANT_FILTERS_SSE2
// The six band-pass stages of every sample of a chunk, the three filters of a channel side
// by side; the SSE2 build does the same float operations in the same order, four lanes at once.
void runFilters (float* left, float* right, int m, const Lanes* gs, const Lanes* hs,
                 const Lanes& kv, Lanes& aL, Lanes& bL, Lanes& aR, Lanes& bR) noexcept
{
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
}
#endif
} // namespace

void GadgetN07::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    const float rate = fs();
    const float highestFormant = rate * highestFormantRatio;
    const bool oscillatorHeard = sweep.lfoDepth != 0.0f;

    lfo.beginBlock (lfoRate, sampleRate);

    // The three filter states of a channel side by side, a fourth lane idle, so that the six
    // stages of a sample run as two four-wide operations.
    alignas (16) float aL[lanes] {}, bL[lanes] {}, aR[lanes] {}, bR[lanes] {};
    for (size_t j = 0; j < (size_t) numFormants; ++j)
    {
        aL[j] = leftA[j];
        bL[j] = leftB[j];
        aR[j] = rightA[j];
        bR[j] = rightB[j];
    }
    alignas (16) float kv[lanes] {};
    for (size_t j = 0; j < (size_t) numFormants; ++j)
        kv[j] = k[j];

    // The follower and the oscillator phase live in locals for the whole block, so that the
    // compiler keeps them in registers instead of storing them back after every sample.
    const float detector = envelope.detector, keep = 1.0f - detector;
    const float attack = envelope.attack, release = envelope.release;
    const float keepAttack = 1.0f - attack, keepRelease = 1.0f - release;
    float p = envelope.p, e = envelope.e;
    float phase = lfo.phase;
    const float increment = lfo.increment;

#ifdef FORMANT_FILTERS_SSE2
    const __m128 kS = _mm_load_ps (kv);
    __m128 sAL = _mm_load_ps (aL), sBL = _mm_load_ps (bL), sAR = _mm_load_ps (aR), sBR = _mm_load_ps (bR);
#endif

    for (int done = 0; done < n; done += chunkLength)
    {
        const int m = std::min (chunkLength, n - done);
        float* const inL = left + done;
        float* const inR = right + done;

        // The level and the oscillator angle carry over from sample to sample; the follower and
        // the phase stay in locals so they are not stored back after every sample.
        alignas (16) float level[chunkLength];
        alignas (16) float angle[chunkLength];
        for (int i = 0; i < m; ++i)
        {
            const float x = dsp::EnvelopeFollower::level (inL[i], inR[i]);
            p = detector * (x * x) + keep * p;
            const float v = rootOf (p);
            // Attack and release candidates from the same products as the one-coefficient form.
            // The compiler makes the pick a jump; the level stays above or below its envelope
            // for runs of samples, so it is predicted well and the comparison drops off the
            // path from one sample's envelope to the next (a forced mask select measured slower).
            const float rising = keepAttack * v + attack * e;
            const float falling = keepRelease * v + release * e;
            e = v > e ? rising : falling;
            level[i] = e;

            const float offset = (float) (done + i) * increment;
            if (phase + offset > dsp::twoPi)
                phase -= dsp::twoPi;
            angle[i] = offset + phase;
        }

        // Whole groups of four: the lanes past the chunk's end get a harmless level and angle
        // and their designs are never used.
        const int groupEnd = (m + 3) & ~3;
        for (int i = m; i < groupEnd; ++i)
            level[i] = angle[i] = 0.0f;

        // Positions and filter designs depend on nothing but those, so a sample's design does
        // not wait for the previous sample and four samples are worked out at once.
        const Float4 base = Float4::fill (basePosition), envDepth = Float4::fill (sweep.envDepth);
        const Float4 lfoDepth = Float4::fill (sweep.lfoDepth), zero = Float4::fill (0.0f), one = Float4::fill (1.0f);
        const Float4 limit = Float4::fill (highestFormant), piOverRate = Float4::fill (dsp::pi / rate);

        const auto design = [&] (int i, Float4 (&gj)[lanes], Float4 (&hj)[lanes])
        {
            const Float4 lfoValue = oscillatorHeard ? dsp::kernels::sin4 (Float4::load (angle + i)) : zero;
            Float4 position = base + Float4::load (level + i) * envDepth + lfoValue * lfoDepth;
            position = higherOf (lowerOf (position, one), zero);

            for (size_t j = 0; j < (size_t) numFormants; ++j)
            {
                Float4 f = dsp::kernels::exp10x4 (Float4::fill (logSpan[j]) * position + Float4::fill (logStart[j]));
                f = lowerOf (f, limit);
                gj[j] = dsp::kernels::tan4 (f * piOverRate);
                hj[j] = one / (gj[j] * Float4::fill (k[j]) + one + gj[j] * gj[j]);
            }
            gj[lanes - 1] = hj[lanes - 1] = zero;
        };

#ifdef FORMANT_FILTERS_SSE2
        // One band-pass stage of three filters side by side, in the plain stage's order.
        const auto stage = [&kS] (__m128 u, __m128 gv, __m128 hv, __m128& sA, __m128& sB)
        {
            const __m128 hp = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (_mm_sub_ps (u, _mm_mul_ps (kS, sA)), _mm_mul_ps (gv, sA)), sB), hv);
            const __m128 gh = _mm_mul_ps (gv, hp);
            const __m128 bp = _mm_add_ps (gh, sA);
            sA = _mm_add_ps (bp, gh);
            const __m128 gb = _mm_mul_ps (gv, bp);
            const __m128 lp = _mm_add_ps (gb, sB);
            sB = _mm_add_ps (lp, gb);
            return bp;
        };
        // Lanes 0, 1 and 2 of each channel added in that order, both channels at once:
        // (bp0 + bp1) + bp2 with the left sums in lane 0 and the right ones in lane 1.
        const auto sum3Pair = [] (__m128 l, __m128 r, float& outL, float& outR)
        {
            const __m128 low = _mm_unpacklo_ps (l, r);    // L0 R0 L1 R1
            const __m128 high = _mm_unpackhi_ps (l, r);   // L2 R2 L3 R3
            const __m128 total = _mm_add_ps (_mm_add_ps (low, _mm_movehl_ps (low, low)), high);
            outL = _mm_cvtss_f32 (total);
            outR = _mm_cvtss_f32 (_mm_shuffle_ps (total, total, _MM_SHUFFLE (1, 1, 1, 1)));
        };

        alignas (16) float gs[chunkLength][lanes];
        alignas (16) float hs[chunkLength][lanes];
        const auto designGroup = [&] (int i)
        {
            Float4 gj[lanes], hj[lanes];
            design (i, gj, hj);
            // Four samples' designs turned into rows of the three filters side by side.
            __m128 g0 = gj[0].v, g1 = gj[1].v, g2 = gj[2].v, g3 = gj[3].v;
            __m128 h0 = hj[0].v, h1 = hj[1].v, h2 = hj[2].v, h3 = hj[3].v;
            _MM_TRANSPOSE4_PS (g0, g1, g2, g3);
            _MM_TRANSPOSE4_PS (h0, h1, h2, h3);
            _mm_store_ps (gs[i], g0); _mm_store_ps (gs[i + 1], g1); _mm_store_ps (gs[i + 2], g2); _mm_store_ps (gs[i + 3], g3);
            _mm_store_ps (hs[i], h0); _mm_store_ps (hs[i + 1], h1); _mm_store_ps (hs[i + 2], h2); _mm_store_ps (hs[i + 3], h3);
        };

        // The designs run one group of four ahead of the filters: the filter recursions are
        // bound by latency and leave the execution units mostly idle, so the next group's
        // design work fills them, while never holding up the samples being filtered.
        designGroup (0);
        for (int i = 0; i < groupEnd; i += lanes)
        {
            if (i + lanes < groupEnd)
                designGroup (i + lanes);

            const int end = std::min (i + lanes, m);
            for (int s = i; s < end; ++s)
            {
                const __m128 gv = _mm_load_ps (gs[s]);
                const __m128 hv = _mm_load_ps (hs[s]);
                const __m128 bpL = stage (_mm_set1_ps (inL[s]), gv, hv, sAL, sBL);
                const __m128 bpR = stage (_mm_set1_ps (inR[s]), gv, hv, sAR, sBR);
                sum3Pair (bpL, bpR, inL[s], inR[s]);
            }
        }

        if (done + m == n)
            for (size_t j = 0; j < (size_t) numFormants; ++j)
            {
                g[j] = gs[m - 1][j];
                h[j] = hs[m - 1][j];
            }
#else
        // The designs are stored a sample at a time with the three filters side by side, as
        // the filter loop reads them.
        alignas (16) float gs[chunkLength][lanes];
        alignas (16) float hs[chunkLength][lanes];
        for (int i = 0; i < groupEnd; i += lanes)
        {
            Float4 gj[lanes], hj[lanes];
            design (i, gj, hj);
            for (size_t j = 0; j < (size_t) lanes; ++j)
            {
                float gOut[lanes], hOut[lanes];
                gj[j].store (gOut);
                hj[j].store (hOut);
                for (int s = 0; s < lanes; ++s)
                {
                    gs[i + s][j] = gOut[s];
                    hs[i + s][j] = hOut[s];
                }
            }
        }

        runFilters (inL, inR, m, gs, hs, kv, aL, bL, aR, bR);

        if (done + m == n)
            for (size_t j = 0; j < (size_t) numFormants; ++j)
            {
                g[j] = gs[m - 1][j];
                h[j] = hs[m - 1][j];
            }
#endif
    }

#ifdef FORMANT_FILTERS_SSE2
    _mm_store_ps (aL, sAL);
    _mm_store_ps (bL, sBL);
    _mm_store_ps (aR, sAR);
    _mm_store_ps (bR, sBR);
#endif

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
    envelope.p = p;
    envelope.e = e;
    envelope.flush();
    lfo.phase = phase;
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
