#include "GadgetN13.h"

#include "dsp/DoubleKernels.h"
#include "dsp/simd/Float4.h"
#include "dsp/Float4Pairs.h"

#include <algorithm>
#include <cmath>

GadgetN13::GadgetN13()
    : WideLoops ("Dazari Rovazi", 12, 4, { "Slow LFO", "Fast LFO", "Dry/Wet", "Slow/Fast" }, { 0.5f, 0.5f, 1.0f, 0.0f })
{
    description = "The Dazari Rovazi is a simplified emulation of a rotating Leslie Speaker. It is most commonly "
                  "associated with the Hammond organ, but it can sound very good on guitars and other instruments. "
                  "This version can also be enhanced with a tube section if the hot switch is being pushed. ";
    controlIsSwitch[3] = 1;
    angleRandom.setSeedRandomly();
}

void GadgetN13::updateInternals()
{
    needsUpdate = false;
    const float rate = fs();

    const float slow = dsp::logInterpolate (0.25f, 2.0f, control (0));
    const float fast = dsp::logInterpolate (5.0f, 8.3f, control (1));
    targetRate = control (3) > 0.5f ? fast : slow;
    // The horn turns a little faster than the drum, so the two never lock in phase.
    trebleTargetRate = targetRate + 0.1f;

    // The base delay is fixed in samples; only the Doppler swing scales with the rate.
    minDelay = 300.0f;
    maxDelay = (float) (dsp::roundToInt ((double) (rate * 0.0005f)) + 300);

    const float mix = control (2);
    if (mix <= 0.5f)
    {
        dryGain = 1.0f;
        wetGain = mix * 2.0f;
    }
    else
    {
        wetGain = 1.0f;
        dryGain = 1.0f - (mix - 0.5f) * 2.0f;
    }

    const float smootherT = dsp::OnePoleFilter::prewarp (125.66371f, rate);   // 40 Hz
    for (auto& s : delaySmoothers)
        s.setLowpass (smootherT);
    for (auto& s : gainSmoothers)
        s.setLowpass (smootherT);

    bassRateSmoother.setLowpass (dsp::OnePoleFilter::prewarp (6.2831855f, rate));     // 2 Hz
    trebleRateSmoother.setLowpass (dsp::OnePoleFilter::prewarp (31.415928f, rate));   // 10 Hz

    crossoverLow.setCutoff (830.0f, sampleRate);
    crossoverHigh.setCutoff (830.0f, sampleRate);
}

namespace
{
constexpr int chunkLength = 128;   // samples whose rotor angles are worked out together

} // namespace

void GadgetN13::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    using dsp::Float4;

    const double rateD = sampleRate;
    const float swing = maxDelay - minDelay;
    const float wetScale = wetGain * 0.5f;

    // The four taps side by side in the lanes bass 1, bass 2, treble 1, treble 2, each with its
    // delay smoother, gain smoother and interpolator memory. The two taps of a rotor move in
    // opposite directions, so the second of each pair sees the rotor value negated.
    const Float4 opposite = Float4::of (1.0f, -1.0f, 1.0f, -1.0f);
    const Float4 half = Float4::fill (0.5f), one = Float4::fill (1.0f), crossWeight = Float4::fill (0.7f);
    const Float4 swingV = Float4::fill (swing), minDelayV = Float4::fill (minDelay);

    auto& d = delaySmoothers;
    auto& gs = gainSmoothers;   // kept in the order bass 1, treble 1, bass 2, treble 2
    const Float4 db0 = Float4::of (d[0].b0, d[1].b0, d[2].b0, d[3].b0);
    const Float4 db1 = Float4::of (d[0].b1, d[1].b1, d[2].b1, d[3].b1);
    const Float4 da1 = Float4::of (d[0].a1, d[1].a1, d[2].a1, d[3].a1);
    const Float4 gb0 = Float4::of (gs[0].b0, gs[2].b0, gs[1].b0, gs[3].b0);
    const Float4 gb1 = Float4::of (gs[0].b1, gs[2].b1, gs[1].b1, gs[3].b1);
    const Float4 ga1 = Float4::of (gs[0].a1, gs[2].a1, gs[1].a1, gs[3].a1);
    Float4 delayState = Float4::of (d[0].s, d[1].s, d[2].s, d[3].s);
    Float4 gainState = Float4::of (gs[0].s, gs[2].s, gs[1].s, gs[3].s);
    Float4 memory = Float4::load (interpolatorMemories.data());

    // Both crossover filters side by side: lane 0 the four-pole lowpass of the bass band,
    // lane 1 the four-pole highpass of the treble band. Their first stages see different
    // inputs; the second stage takes the first one's lowpass in lane 0 and highpass in lane 1.
    //
    // A stage's two states and its output are linear in the states and the input, so each
    // stage runs as three weighted sums, the weights worked out once per block in double.
    // The same filter as the usual stage order (hp, then bp, then lp), but the next sample
    // waits for one product and two additions instead of a chain of nine operations, which
    // set the pace of the whole loop.
    auto& lo = crossoverLow;
    auto& hi = crossoverHigh;
    lo.updateCoefficients();
    hi.updateCoefficients();
    struct StageWeights { float aA, aB, aU, bA, bB, bU, yA, yB, yU; };
    const auto weightsOf = [] (const dsp::StateVariableFilter& f, bool lowpass)
    {
        const double g = f.g, k = f.k, h = f.h;
        const double gh = g * h, c = k + g;
        // hp = h u - h c sA - h sB;  bp = g hp + sA;  sA' = bp + g hp;  lp = g bp + sB;  sB' = lp + g bp
        const double bpA = 1.0 - gh * c, bpB = -gh, bpU = gh;
        StageWeights w;
        w.aA = (float) (1.0 - 2.0 * gh * c);
        w.aB = (float) (-2.0 * gh);
        w.aU = (float) (2.0 * gh);
        w.bA = (float) (2.0 * g * bpA);
        w.bB = (float) (1.0 + 2.0 * g * bpB);
        w.bU = (float) (2.0 * g * bpU);
        w.yA = (float) (lowpass ? g * bpA : -h * c);
        w.yB = (float) (lowpass ? 1.0 + g * bpB : -h);
        w.yU = (float) (lowpass ? g * bpU : h);
        return w;
    };
    const StageWeights wl = weightsOf (lo, true), wh = weightsOf (hi, false);
    const auto pair = [] (float l, float h) { return Float4::of (l, h, 0.0f, 0.0f); };
    const Float4 aA = pair (wl.aA, wh.aA), aB = pair (wl.aB, wh.aB), aU = pair (wl.aU, wh.aU);
    const Float4 bA = pair (wl.bA, wh.bA), bB = pair (wl.bB, wh.bB), bU = pair (wl.bU, wh.bU);
    const Float4 yA = pair (wl.yA, wh.yA), yB = pair (wl.yB, wh.yB), yU = pair (wl.yU, wh.yU);
    Float4 firstA = Float4::of (lo.s1, hi.s1, 0.0f, 0.0f), firstB = Float4::of (lo.s2, hi.s2, 0.0f, 0.0f);
    Float4 secondA = Float4::of (lo.s3, hi.s3, 0.0f, 0.0f), secondB = Float4::of (lo.s4, hi.s4, 0.0f, 0.0f);

    // Returns lane 0's lowpass and lane 1's highpass.
    const auto stage = [&] (Float4 u, Float4& sA, Float4& sB)
    {
        const Float4 y = (yA * sA + yB * sB) + yU * u;
        const Float4 nextA = (aA * sA + aB * sB) + aU * u;
        sB = (bA * sA + bB * sB) + bU * u;
        sA = nextA;
        return y;
    };

    // Speeds are never negative, so the first sample always works its increments out.
    float lastBassSpeed = -1.0f, lastTrebleSpeed = -1.0f, incB = 0.0f, incT = 0.0f;
    bool bassSettled = false, trebleSettled = false;

    for (int done = 0; done < n; done += chunkLength)
    {
        const int m = std::min (chunkLength, n - done);
        float* const outL = left + done;
        float* const outR = right + done;

        // The rotor speeds and angles carry over from sample to sample; their sines do not,
        // so those are taken for the whole chunk in one vectorised loop.
        alignas (16) float bassAngle[chunkLength];
        alignas (16) float trebleAngle[chunkLength];
        int filled = 0;
        // One sample of both rotors: each phase wraps past 2 pi on its own.
        auto advancePhases = [&]
        {
            bassPhase = bassPhase + incB;
            if (bassPhase > dsp::twoPi)
                bassPhase -= dsp::twoPi;
            treblePhase = treblePhase + incT;
            if (treblePhase > dsp::twoPi)
                treblePhase -= dsp::twoPi;

            bassAngle[filled] = bassPhase;
            trebleAngle[filled] = treblePhase;
        };
        while (filled < m && ! (bassSettled && trebleSettled))
        {
            // A smoother whose state comes back unchanged has reached its fixed point: every
            // later sample gives the same speed, so it need not run again until the target
            // moves (which only happens between blocks).
            const float bassStateBefore = bassRateSmoother.s;
            const float trebleStateBefore = trebleRateSmoother.s;
            bassSpeed = bassRateSmoother.processSample (targetRate);
            trebleSpeed = trebleRateSmoother.processSample (trebleTargetRate);
            bassSettled = bassRateSmoother.s == bassStateBefore;
            trebleSettled = trebleRateSmoother.s == trebleStateBefore;

            // Once a smoother has settled its speed no longer changes, nor does the increment:
            // the division is redone only for a new speed.
            if (bassSpeed != lastBassSpeed)
            {
                lastBassSpeed = bassSpeed;
                incB = (float) ((double) (bassSpeed * dsp::twoPi) / rateD);
            }
            if (trebleSpeed != lastTrebleSpeed)
            {
                lastTrebleSpeed = trebleSpeed;
                incT = (float) ((double) (trebleSpeed * dsp::twoPi) / rateD);
            }

            advancePhases();
            ++filled;
        }

        // Both speeds steady: the two phases advance by fixed increments, two short
        // independent chains.
        for (; filled < m; ++filled)
            advancePhases();

        alignas (16) float bassRotor[chunkLength];
        alignas (16) float trebleRotor[chunkLength];
        for (int i = 0; i < m; ++i)
        {
            bassRotor[i] = dsp::kernels::sin (bassAngle[i]);
            trebleRotor[i] = dsp::kernels::sin (trebleAngle[i]);
        }

        // Read positions, interpolation weights and rotor gains hang on the rotors alone, not on
        // the sound, so they are worked out for the whole chunk first; the loop over the sound
        // then carries only the crossover, the reads and the mixing. The write position steps
        // back by one each sample, which the indices take in as writeIndex - i (wrapped by the mask).
        alignas (16) float tapWeight[4 * chunkLength];
        alignas (16) float tapGain[4 * chunkLength];
        alignas (16) int tapIndex[4 * chunkLength];
        for (int i = 0; i < m; ++i)
        {
            const Float4 rotor = Float4::of (bassRotor[i], bassRotor[i], trebleRotor[i], trebleRotor[i]) * opposite;

            // Each rotor moves its two read points across the swing in opposite directions.
            const Float4 targets = ((rotor * half + half) * swingV + minDelayV) + one;
            const Float4 delay = db0 * targets + delayState;
            delayState = db1 * targets - da1 * delay;

            // floorf of all four positions at once; the weight of the nearer cell is what the
            // whole part leaves of the position.
            const dsp::Int4 whole = dsp::floorToInt (delay);
            (one - (delay - dsp::toFloat (whole))).store (tapWeight + 4 * i);
            ((whole + dsp::Int4::fill (writeIndex - i)) & dsp::Int4::fill (mask)).store (tapIndex + 4 * i);

            const Float4 gainIn = one + rotor;
            const Float4 gain = gb0 * gainIn + gainState;
            gainState = gb1 * gainIn - ga1 * gain;
            gain.store (tapGain + 4 * i);
        }

        for (int i = 0; i < m; ++i)
        {
            const float inL = outL[i];
            const float inR = outR[i];
            const int* const nearAt = tapIndex + 4 * i;
            const Float4 weights = Float4::load (tapWeight + 4 * i);

            // The horn hears the left input only.
            const Float4 first = stage (Float4::of ((inL + inR) * 0.5f, inL, 0.0f, 0.0f), firstA, firstB);
            const Float4 second = stage (first, secondA, secondB);
            const float bassIn = second.first();
            const float trebleIn = second.lane (1);

            // Allpass-interpolated reads between the cells whole and whole + 1 behind the write
            // position, before this sample's writes.
            const float* const bass = bassBuffer.data();
            const float* const treble = trebleBuffer.data();
            // Each tap's two cells sit side by side (the spare cell stands in for cell 0 after
            // the last one).
            Float4 nearer, further;
            dsp::loadNeighbours (bass + nearAt[0], bass + nearAt[1], treble + nearAt[2], treble + nearAt[3], nearer, further);
            const Float4 y = (weights * nearer + further) - weights * memory;
            memory = y;

            bassBuffer[(size_t) writeIndex] = bassIn;
            trebleBuffer[(size_t) writeIndex] = trebleIn;
            writeIndex = dsp::stepBackward (writeIndex, bufferSize);

            const Float4 p = Float4::load (tapGain + 4 * i) * y;

            // The 0.7 cross-weighting of the two read points gives the rotor its stereo width:
            // lanes (bass left, bass right, treble left, treble right), then left and right.
            const Float4 bands = p.swapPairs() * crossWeight + p;
            const Float4 wet = bands + bands.upperHalf();
            const Float4 out = wet * Float4::fill (wetScale) + Float4::of (inL, inR, 0.0f, 0.0f) * Float4::fill (dryGain);
            outL[i] = out.first();
            outR[i] = out.lane (1);

            dsp::flushDenormal (bassBuffer[(size_t) writeIndex]);
            dsp::flushDenormal (trebleBuffer[(size_t) writeIndex]);

            // Cell 0 may have been written or flushed just now; its spare copy follows.
            bassBuffer[bufferSize] = bassBuffer[0];
            trebleBuffer[bufferSize] = trebleBuffer[0];
        }
    }

    float lanes[4];
    delayState.store (lanes);
    for (size_t t = 0; t < 4; ++t)
        d[t].s = lanes[t];
    gainState.store (lanes);
    gs[0].s = lanes[0];
    gs[2].s = lanes[1];
    gs[1].s = lanes[2];
    gs[3].s = lanes[3];
    memory.store (interpolatorMemories.data());
    lo.s1 = firstA.lane (0);
    hi.s1 = firstA.lane (1);
    lo.s2 = firstB.lane (0);
    hi.s2 = firstB.lane (1);
    lo.s3 = secondA.lane (0);
    hi.s3 = secondA.lane (1);
    lo.s4 = secondB.lane (0);
    hi.s4 = secondB.lane (1);

    for (auto& s : delaySmoothers)
        s.flush();
    for (auto& s : gainSmoothers)
        s.flush();
    for (auto& z : interpolatorMemories)
        dsp::flushDenormal (z);
    crossoverLow.flushStates();
    crossoverHigh.flushStates();
    bassRateSmoother.flush();
    trebleRateSmoother.flush();
}

void GadgetN13::reset()
{
    bassBuffer.fill (0.0f);
    trebleBuffer.fill (0.0f);
    writeIndex = mask;

    for (auto& s : delaySmoothers)
        s.reset();
    for (auto& s : gainSmoothers)
        s.reset();
    interpolatorMemories.fill (0.0f);

    // Each reset starts the rotors at fresh angles between 0 and 2 radians.
    const float r1 = angleRandom.nextFloat();
    const float r2 = angleRandom.nextFloat();
    bassPhase = r1 * 2.0f;
    treblePhase = r2 * 2.0f;

    crossoverLow.reset();
    crossoverHigh.reset();

    // Both rotors spin up from standstill after every reset.
    bassRateSmoother.reset();
    trebleRateSmoother.reset();
    bassSpeed = trebleSpeed = 0.0f;
}
