#include "GadgetN13.h"
#include "WideLoopsBuild.h"

#include "dsp/maths/ViaDouble.h"
#include "dsp/Lfo.h"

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
using dsp::Float4;

constexpr int chunkLength = 128;   // samples whose rotor angles are worked out together

// Both crossover filters side by side: lane 0 the four-pole lowpass of the bass band, lane 1
// the four-pole highpass of the treble band, each as two stages in weighted form. Their first
// stages see different inputs; the second stage takes the first one's lowpass in lane 0 and
// highpass in lane 1.
struct CrossoverPair
{
    dsp::StateVariableFilter::WeightedStage<Float4> weights;
    Float4 firstA, firstB, secondA, secondB;

    CrossoverPair (const dsp::StateVariableFilter& low, const dsp::StateVariableFilter& high) noexcept
    {
        const auto wl = low.weights (true), wh = high.weights (false);
        const auto pair = [] (float l, float h) { return Float4::of (l, h, 0.0f, 0.0f); };
        weights = { pair (wl.aA, wh.aA), pair (wl.aB, wh.aB), pair (wl.aU, wh.aU),
                    pair (wl.bA, wh.bA), pair (wl.bB, wh.bB), pair (wl.bU, wh.bU),
                    pair (wl.yA, wh.yA), pair (wl.yB, wh.yB), pair (wl.yU, wh.yU) };
        firstA = pair (low.s1, high.s1);
        firstB = pair (low.s2, high.s2);
        secondA = pair (low.s3, high.s3);
        secondB = pair (low.s4, high.s4);
    }

    // The drum's band in lane 0, the horn's in lane 1; the horn hears the left input only.
    Float4 split (float inL, float inR) noexcept
    {
        const Float4 first = weights.run (Float4::of ((inL + inR) * 0.5f, inL, 0.0f, 0.0f), firstA, firstB);
        return weights.run (first, secondA, secondB);
    }

    void storeStates (dsp::StateVariableFilter& low, dsp::StateVariableFilter& high) const noexcept
    {
        low.s1 = firstA.lane (0);
        high.s1 = firstA.lane (1);
        low.s2 = firstB.lane (0);
        high.s2 = firstB.lane (1);
        low.s3 = secondA.lane (0);
        high.s3 = secondA.lane (1);
        low.s4 = secondB.lane (0);
        high.s4 = secondB.lane (1);
    }
};

// The 0.7 cross-weighting of the two read points gives the rotor its stereo width: lanes
// (bass left, bass right, treble left, treble right), then left and right, then the dry mix.
// The gains are copied in once per block, so the loop keeps them in registers.
struct StereoMix
{
    Float4 wetScale, dryGain;

    Float4 operator() (Float4 taps, float inL, float inR) const noexcept
    {
        const Float4 bands = taps.swapPairs() * Float4::fill (0.7f) + taps;
        const Float4 wet = bands + bands.upperHalf();
        return wet * wetScale + Float4::of (inL, inR, 0.0f, 0.0f) * dryGain;
    }
};

// Where the four taps (bass 1, bass 2, treble 1, treble 2) read each sample of a chunk and how
// loud: the cell index nearer the write position, the weight of that cell, and the rotor gain.
struct TapPlan
{
    alignas (16) float weight[4 * chunkLength];
    alignas (16) float gain[4 * chunkLength];
    alignas (16) int index[4 * chunkLength];
};
} // namespace

// The rotor speeds glide toward their targets and the phases advance, sample by sample.
struct GadgetN13::RotorSpin
{
    // Speeds are never negative, so the first sample always works its steps out.
    float lastBassSpeed = -1.0f, lastTrebleSpeed = -1.0f, bassStep = 0.0f, trebleStep = 0.0f;
    bool bassSettled = false, trebleSettled = false;
};

void GadgetN13::spinRotors (int count, float* bassAngle, float* trebleAngle, RotorSpin& spin) noexcept
{
    // The phases and steps in locals for the stretch: the stores of the angles could otherwise
    // be taken to change them, and each sample would wait for a store and a load.
    float bass = bassPhase, treble = treblePhase;
    RotorSpin s = spin;
    int filled = 0;
    while (filled < count && ! (s.bassSettled && s.trebleSettled))
    {
        // A smoother whose state comes back unchanged has reached its fixed point: every later
        // sample gives the same speed, so it need not run again until the target moves (which
        // only happens between blocks).
        const float bassStateBefore = bassRateSmoother.s;
        const float trebleStateBefore = trebleRateSmoother.s;
        bassSpeed = bassRateSmoother.processSample (targetRate);
        trebleSpeed = trebleRateSmoother.processSample (trebleTargetRate);
        s.bassSettled = bassRateSmoother.s == bassStateBefore;
        s.trebleSettled = trebleRateSmoother.s == trebleStateBefore;

        // Once a smoother has settled its speed no longer changes, nor does the step: the
        // division is redone only for a new speed.
        if (bassSpeed != s.lastBassSpeed)
        {
            s.lastBassSpeed = bassSpeed;
            s.bassStep = (float) ((double) (bassSpeed * dsp::twoPi) / sampleRate);
        }
        if (trebleSpeed != s.lastTrebleSpeed)
        {
            s.lastTrebleSpeed = trebleSpeed;
            s.trebleStep = (float) ((double) (trebleSpeed * dsp::twoPi) / sampleRate);
        }

        bassAngle[filled] = bass = dsp::advancePhase (bass, s.bassStep);
        trebleAngle[filled] = treble = dsp::advancePhase (treble, s.trebleStep);
        ++filled;
    }

    // Both speeds steady: the two phases advance by fixed steps, two short independent chains.
    for (; filled < count; ++filled)
    {
        bassAngle[filled] = bass = dsp::advancePhase (bass, s.bassStep);
        trebleAngle[filled] = treble = dsp::advancePhase (treble, s.trebleStep);
    }
    bassPhase = bass;
    treblePhase = treble;
    spin = s;
}

void GadgetN13::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    // The four taps side by side in the lanes bass 1, bass 2, treble 1, treble 2. The gain
    // smoothers are kept in the order bass 1, treble 1, bass 2, treble 2.
    auto& d = delaySmoothers;
    auto& gs = gainSmoothers;
    dsp::OnePole<Float4> delays = dsp::sideBySide (d[0], d[1], d[2], d[3]);
    dsp::OnePole<Float4> gains = dsp::sideBySide (gs[0], gs[2], gs[1], gs[3]);
    Float4 memory = Float4::load (interpolatorMemories.data());
    crossoverLow.updateCoefficients();
    crossoverHigh.updateCoefficients();
    CrossoverPair crossover (crossoverLow, crossoverHigh);
    const StereoMix mix { Float4::fill (wetGain * 0.5f), Float4::fill (dryGain) };
    RotorSpin spin;

    for (int done = 0; done < n; done += chunkLength)
    {
        const int m = std::min (chunkLength, n - done);
        float* const outL = left + done;
        float* const outR = right + done;

        // The rotor speeds and angles carry over from sample to sample; their sines do not, so
        // those are taken for the whole chunk in one vectorised loop.
        alignas (16) float bassRotor[chunkLength];
        alignas (16) float trebleRotor[chunkLength];
        spinRotors (m, bassRotor, trebleRotor, spin);
        for (int i = 0; i < m; ++i)
        {
            bassRotor[i] = dsp::kernels::sin (bassRotor[i]);
            trebleRotor[i] = dsp::kernels::sin (trebleRotor[i]);
        }

        // Read positions, weights and rotor gains hang on the rotors alone, not on the sound,
        // so they are worked out for the whole chunk first; the loop over the sound then
        // carries only the crossover, the reads and the mixing.
        TapPlan plan;
        planTaps (m, bassRotor, trebleRotor, delays, gains, plan.weight, plan.gain, plan.index);

        for (int i = 0; i < m; ++i)
        {
            const float inL = outL[i];
            const float inR = outR[i];
            const Float4 bands = crossover.split (inL, inR);
            const Float4 y = readTaps (plan.index + 4 * i, Float4::load (plan.weight + 4 * i), memory);
            writeBands (bands.first(), bands.lane (1));
            const Float4 out = mix (Float4::load (plan.gain + 4 * i) * y, inL, inR);
            outL[i] = out.first();
            outR[i] = out.lane (1);
        }
    }

    dsp::storeStates (delays, d[0], d[1], d[2], d[3]);
    dsp::storeStates (gains, gs[0], gs[2], gs[1], gs[3]);
    memory.store (interpolatorMemories.data());
    crossover.storeStates (crossoverLow, crossoverHigh);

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

// Doppler and amplitude: each rotor moves its two read points across the swing in opposite
// directions (the second tap of a pair sees the rotor negated) and weights them with the same
// rotor, both through the 40 Hz smoothers. The write position steps back by one each sample,
// which the indices take in as writeIndex - i (wrapped by the mask).
void GadgetN13::planTaps (int count, const float* bassRotor, const float* trebleRotor, dsp::OnePole<Float4>& delays,
                          dsp::OnePole<Float4>& gains, float* weight, float* gain, int* index) const noexcept
{
    const Float4 opposite = Float4::of (1.0f, -1.0f, 1.0f, -1.0f);
    const Float4 half = Float4::fill (0.5f), one = Float4::fill (1.0f);
    const Float4 swing = Float4::fill (maxDelay - minDelay), shortest = Float4::fill (minDelay);
    const int write = writeIndex;
    // The smoothers in locals for the stretch: the stores below could otherwise be taken to
    // change their states.
    auto delaySmoother = delays, gainSmoother = gains;
    for (int i = 0; i < count; ++i)
    {
        const Float4 rotor = Float4::of (bassRotor[i], bassRotor[i], trebleRotor[i], trebleRotor[i]) * opposite;
        const Float4 delay = delaySmoother.processSample (((rotor * half + half) * swing + shortest) + one);

        // The whole part of each position picks the nearer cell; what it leaves is the weight.
        const dsp::Int4 whole = dsp::floorToInt (delay);
        (one - (delay - dsp::toFloat (whole))).store (weight + 4 * i);
        ((whole + dsp::Int4::fill (write - i)) & dsp::Int4::fill (mask)).store (index + 4 * i);
        gainSmoother.processSample (one + rotor).store (gain + 4 * i);
    }
    delays = delaySmoother;
    gains = gainSmoother;
}

// Allpass-interpolated reads between the cells nearAt and nearAt + 1 behind the write
// position, before this sample's writes. Each tap's two cells sit side by side (the spare
// cell stands in for cell 0 after the last one), so both come in one load.
Float4 GadgetN13::readTaps (const int* nearAt, Float4 weights, Float4& memory) const noexcept
{
    const float* const bass = bassBuffer.data();
    const float* const treble = trebleBuffer.data();
    Float4 nearer, further;
    dsp::loadNeighbours (bass + nearAt[0], bass + nearAt[1], treble + nearAt[2], treble + nearAt[3], nearer, further);
    memory = (weights * nearer + further) - weights * memory;
    return memory;
}

void GadgetN13::writeBands (float bass, float treble) noexcept
{
    bassBuffer[(size_t) writeIndex] = bass;
    trebleBuffer[(size_t) writeIndex] = treble;
    writeIndex = dsp::stepBackward (writeIndex, bufferSize);
    dsp::flushDenormal (bassBuffer[(size_t) writeIndex]);
    dsp::flushDenormal (trebleBuffer[(size_t) writeIndex]);

    // Cell 0 may have been written or flushed just now; its spare copy follows.
    bassBuffer[bufferSize] = bassBuffer[0];
    trebleBuffer[bufferSize] = trebleBuffer[0];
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

template class WideLoops<GadgetN13>;
