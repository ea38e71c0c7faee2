#include "GadgetN13.h"

#include "dsp/AllpassRead.h"

GadgetN13::GadgetN13()
    : Gadgets ("Dazari Rovazi", 12, 4, { "Slow LFO", "Fast LFO", "Dry/Wet", "Slow/Fast" }, { 0.5f, 0.5f, 1.0f, 0.0f })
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

void GadgetN13::process (float* left, float* right, int n, float)
{
    if (! beginBlock())
        return;

    const double rateD = sampleRate;
    const float swing = maxDelay - minDelay;
    const float wetScale = wetGain * 0.5f;

    for (int i = 0; i < n; ++i)
    {
        const float inL = left[i];
        const float inR = right[i];

        bassSpeed = bassRateSmoother.processSample (targetRate);
        trebleSpeed = trebleRateSmoother.processSample (trebleTargetRate);

        const float incB = (float) ((double) (bassSpeed * dsp::twoPi) / rateD);
        const float incT = (float) ((double) (trebleSpeed * dsp::twoPi) / rateD);

        bassPhase = bassPhase + incB;
        if (bassPhase > dsp::twoPi)
            bassPhase -= dsp::twoPi;
        treblePhase = treblePhase + incT;
        if (treblePhase > dsp::twoPi)
            treblePhase -= dsp::twoPi;

        const float oB = std::sin (bassPhase);
        const float oT = std::sin (treblePhase);

        // Each rotor moves its two read points across the swing in opposite directions.
        const float targets[4] = { (oB * 0.5f + 0.5f) * swing + minDelay + 1.0f,
                                    (0.5f - oB * 0.5f) * swing + minDelay + 1.0f,
                                    (oT * 0.5f + 0.5f) * swing + minDelay + 1.0f,
                                    (0.5f - oT * 0.5f) * swing + minDelay + 1.0f };

        int whole[4];
        float frac[4];
        for (size_t t = 0; t < 4; ++t)
        {
            const float d = delaySmoothers[t].processSample (targets[t]);
            whole[t] = (int) std::floor (d);
            frac[t] = d - (float) whole[t];
        }

        const float bassIn = crossoverLow.processSample ((inL + inR) * 0.5f);
        // The horn hears the left input only.
        const float trebleIn = crossoverHigh.processSample (inL);

        const float yB1 = dsp::allpassRead (bassBuffer.data(), mask, writeIndex + whole[0], frac[0], interpolatorMemories[0]);
        const float yB2 = dsp::allpassRead (bassBuffer.data(), mask, writeIndex + whole[1], frac[1], interpolatorMemories[1]);
        const float yT1 = dsp::allpassRead (trebleBuffer.data(), mask, writeIndex + whole[2], frac[2], interpolatorMemories[2]);
        const float yT2 = dsp::allpassRead (trebleBuffer.data(), mask, writeIndex + whole[3], frac[3], interpolatorMemories[3]);

        bassBuffer[(size_t) writeIndex] = bassIn;
        trebleBuffer[(size_t) writeIndex] = trebleIn;
        writeIndex = dsp::stepBackward (writeIndex, bufferSize);

        const float pB1 = gainSmoothers[0].processSample (1.0f + oB) * yB1;
        const float pT1 = gainSmoothers[1].processSample (1.0f + oT) * yT1;
        const float pB2 = gainSmoothers[2].processSample (1.0f - oB) * yB2;
        const float pT2 = gainSmoothers[3].processSample (1.0f - oT) * yT2;

        // The 0.7 cross-weighting of the two read points gives the rotor its stereo width.
        const float wetL = (pT2 * 0.7f + pT1) + (pB2 * 0.7f + pB1);
        const float wetR = (pT1 * 0.7f + pT2) + (pB1 * 0.7f + pB2);

        left[i] = wetL * wetScale + inL * dryGain;
        right[i] = wetR * wetScale + inR * dryGain;

        dsp::flushDenormal (bassBuffer[(size_t) writeIndex]);
        dsp::flushDenormal (trebleBuffer[(size_t) writeIndex]);
    }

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
