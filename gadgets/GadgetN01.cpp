#include "GadgetN01.h"
#include "WideLoopsBuild.h"

GadgetN01::GadgetN01()
    : WideLoops ("Deriv Idiviz", 0, 4, { "Delay", "Feedback", "Sens.", "Sync" }, { 0.5f, 0.2f, 0.3f, 0.0f })
{
    description = "The Deriv Idiviz gadget is... well an analog-like delay effect, but activated only when "
                  "you hit the guitar strings very hard, and bypassed when you play softly. The controls will "
                  "allow you to customize the delay length, the feedback, and the sensibility of the effect. "
                  "The switch changes the behaviour of the delay knob, so that the user can choose 'free' delay "
                  "values for the effect, or only values related with the current tempo in the host.";
    controlIsSwitch[3] = 1;
}

int GadgetN01::computeDelay (float tempoBpm) const
{
    const float time = control (0);

    if (control (3) <= 0.5f)
        return (int) std::floor (time * time * time * 524287.0f);

    // A whole note (four beats) divided into 1/64 ... 1/1, with triplets in between.
    float divisor = 1.0f;
    if (time < 0.1f)      divisor = 64.0f;
    else if (time < 0.2f) divisor = 32.0f;
    else if (time < 0.3f) divisor = 24.0f;
    else if (time < 0.4f) divisor = 16.0f;
    else if (time < 0.5f) divisor = 8.0f;
    else if (time < 0.6f) divisor = 6.0f;
    else if (time < 0.7f) divisor = 4.0f;
    else if (time < 0.8f) divisor = 3.0f;
    else if (time < 0.9f) divisor = 2.0f;

    const float samples = (fs() / tempoBpm) * 60.0f * 4.0f / divisor;

    // Without a tempo the quotient is not finite; the delay then collapses to its shortest.
    if (! std::isfinite (samples))
        return 0;

    // Limited before rounding: a host reporting an absurdly slow or a negative tempo gives a
    // quotient past the int range, whose rounding would be meaningless.
    if (samples >= (float) longestSyncedDelay)
        return longestSyncedDelay;
    if (samples <= 0.0f)
        return 0;
    return dsp::roundToInt ((double) samples);
}

void GadgetN01::updateInternals()
{
    needsUpdate = false;
    const float rate = fs();

    feedback = control (1);
    dryGain = wetGain = 1.0f;

    const float toneT = dsp::OnePoleFilter::prewarp (9424.778f, rate);
    toneLeft.setLowpass (toneT);
    toneRight.setLowpass (toneT);
    gainSmoother.setLowpass (dsp::OnePoleFilter::prewarp (62.831856f, rate));

    envelope.attack = envelope.detector = dsp::smoothingCoefficient (rate, 50.0f);   // 20 Hz
    envelope.release = dsp::smoothingCoefficient (rate, 500.0f);                      // 2 Hz

    // +20 dB at no sensitivity down to -40 dB at full, as a power ratio.
    expander.set (std::pow (10.0f, (20.0f - 60.0f * control (2)) / 10.0f), 10.0f);
}

void GadgetN01::render (float* left, float* right, int n, float tempoBpm) noexcept
{
    if (! ready)
        return;

    if (needsUpdate.exchange (false))
    {
        delayValue = computeDelay (tempoBpm);
        newReadIndex = (delayValue + writeIndex + 1) & mask;
        updateInternals();
    }

    const float w = 1.0f / (float) n;

    for (int i = 0; i < n; ++i)
    {
        const float inL = left[i];
        const float inR = right[i];

        float a, c;
        if (readIndex == newReadIndex)
        {
            a = leftBuffer[(size_t) newReadIndex];
            c = rightBuffer[(size_t) newReadIndex];
        }
        else
        {
            // The read position moved: fade from the old to the new one over this block.
            const float fadeIn = (float) i;
            const float fadeOut = (float) (n - i);
            a = fadeIn * leftBuffer[(size_t) newReadIndex] * w + fadeOut * leftBuffer[(size_t) readIndex] * w;
            c = fadeIn * rightBuffer[(size_t) newReadIndex] * w + fadeOut * rightBuffer[(size_t) readIndex] * w;
        }

        const float yL = toneLeft.processSample (a);
        const float yR = toneRight.processSample (c);

        const float e = envelope.processPower (inL, inR);
        const float gs = gainSmoother.processSample (expander.gain (e));

        // Crossed, inverted feedback: each repeat swaps sides and polarity.
        leftBuffer[(size_t) writeIndex] = gs * inL - feedback * yR;
        rightBuffer[(size_t) writeIndex] = gs * inR - feedback * yL;

        left[i] = yL * wetGain + inL * dryGain;
        right[i] = yR * wetGain + inR * dryGain;

        readIndex = dsp::stepBackward (readIndex, bufferSize);
        newReadIndex = dsp::stepBackward (newReadIndex, bufferSize);
        writeIndex = dsp::stepBackward (writeIndex, bufferSize);

        dsp::flushDenormal (leftBuffer[(size_t) writeIndex]);
        dsp::flushDenormal (rightBuffer[(size_t) writeIndex]);
    }

    readIndex = newReadIndex;
    toneLeft.flush();
    toneRight.flush();
    envelope.flush();
    gainSmoother.flush();
}

void GadgetN01::reset()
{
    leftBuffer.fill (0.0f);
    rightBuffer.fill (0.0f);
    readIndex = newReadIndex = delayValue;
    writeIndex = 0;
    toneLeft.reset();
    toneRight.reset();
    envelope.reset();
    gainSmoother.reset();
}

template class WideLoops<GadgetN01>;
