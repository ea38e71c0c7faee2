#pragma once

#include "DspCommon.h"

namespace dsp
{
// Zero-delay-feedback state-variable filter (topology-preserving transform).
class StateVariableFilter
{
public:
    enum Mode { lowpass4 = 0, highpass4 = 1, lowMinusBandPlusHigh = 2 };

    // One stage: returns hp, bp and lp for the input u and updates its two states. Lane can
    // be float or a vector type, for several filters side by side.
    template <typename Lane>
    struct StageOf
    {
        Lane hp, bp, lp;
    };
    using Stage = StageOf<float>;

    template <typename Lane>
    static StageOf<Lane> runStage (Lane u, Lane g, Lane k, Lane h, Lane& sA, Lane& sB) noexcept
    {
        StageOf<Lane> out;
        out.hp = (u - k * sA - g * sA - sB) * h;
        const Lane gh = g * out.hp;
        out.bp = gh + sA;
        sA = out.bp + gh;
        const Lane gb = g * out.bp;
        out.lp = gb + sB;
        sB = out.lp + gb;
        return out;
    }

    // A stage's two new states and its output are linear in the two states and the input: the
    // same stage as three weighted sums. The next sample then waits for one product and two
    // additions instead of the chain of nine operations of runStage. Lane can be float or a
    // vector type (several filters side by side, each lane with its own weights).
    template <typename Lane>
    struct WeightedStage
    {
        Lane aA, aB, aU, bA, bB, bU, yA, yB, yU;

        Lane run (Lane u, Lane& sA, Lane& sB) const noexcept
        {
            const Lane y = (yA * sA + yB * sB) + yU * u;
            const Lane nextA = (aA * sA + aB * sB) + aU * u;
            sB = (bA * sA + bB * sB) + bU * u;
            sA = nextA;
            return y;
        }
    };

    // The weights of this filter's stage for its lowpass or its highpass output, worked out in
    // double from the current coefficients (updateCoefficients first).
    WeightedStage<float> weights (bool lowpassOutput) const noexcept
    {
        const double gd = g, kd = k, hd = h;
        const double gh = gd * hd, c = kd + gd;
        // hp = h u - h c sA - h sB;  bp = g hp + sA;  sA' = bp + g hp;  lp = g bp + sB;  sB' = lp + g bp
        const double bpA = 1.0 - gh * c, bpB = -gh, bpU = gh;
        WeightedStage<float> w;
        w.aA = (float) (1.0 - 2.0 * gh * c);
        w.aB = (float) (-2.0 * gh);
        w.aU = (float) (2.0 * gh);
        w.bA = (float) (2.0 * gd * bpA);
        w.bB = (float) (1.0 + 2.0 * gd * bpB);
        w.bU = (float) (2.0 * gd * bpU);
        w.yA = (float) (lowpassOutput ? gd * bpA : -hd * c);
        w.yB = (float) (lowpassOutput ? 1.0 + gd * bpB : -hd);
        w.yU = (float) (lowpassOutput ? gd * bpU : hd);
        return w;
    }

    explicit StateVariableFilter (int filterMode) noexcept : mode (filterMode) {}

    void setCutoff (float frequency, double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        cutoff = frequency > newSampleRate * 0.5 ? (float) (newSampleRate * 0.5) : frequency;
        needsUpdate = true;
    }

    // Designs the coefficients after setCutoff; processSample does it by itself, owners that
    // run the stages themselves call it first.
    void updateCoefficients() noexcept
    {
        if (needsUpdate)
        {
            g = (float) std::tan ((double) (pi * cutoff) / sampleRate);
            k = std::sqrt (2.0f);
            h = 1.0f / (1.0f + k * g + g * g);
            needsUpdate = false;
        }
    }

    float processSample (float x) noexcept
    {
        updateCoefficients();

        switch (mode)
        {
            case lowpass4:
            {
                const auto first = runStage (x, g, k, h, s1, s2);
                return runStage (first.lp, g, k, h, s3, s4).lp;
            }
            case highpass4:
            {
                const auto first = runStage (x, g, k, h, s1, s2);
                return runStage (first.hp, g, k, h, s3, s4).hp;
            }
            case lowMinusBandPlusHigh:
            {
                const auto st = runStage (x, g, k, h, s1, s2);
                return st.lp - st.bp + st.hp;
            }
            default:
                return x;
        }
    }

    void reset() noexcept       { s1 = s2 = s3 = s4 = 0.0f; }
    void flushStates() noexcept { flushDenormal (s1); flushDenormal (s2); flushDenormal (s3); flushDenormal (s4); }

    double sampleRate = 44100.0;
    float cutoff = 200.0f;
    bool needsUpdate = true;
    int mode;
    float g = 0.0f, k = 0.0f, h = 0.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
};
} // namespace dsp
