#include "GadgetN05.h"

GadgetN05::GadgetN05()
    : Gadgets ("Zoruduvodo", 9, 3, { "Feed", "Freq", "Tone", "" }, { 0.0f, 0.5f, 0.5f, 0.5f })
{
    description = "Zoruduvodo is here to have fun with feedback, the kind some commercial pedals and distortion "
                  "plug-ins are built around. In front of the right amplifier simulation it can sound just right. "
                  "In front of the wrong one it will sound awful. The tone knob tries to tame what comes out, "
                  "though sometimes it only makes things worse.";
    inputGain = 1.0f;
}

void GadgetN05::updateInternals()
{
    needsUpdate = false;
    const float rate = fs();
    const float feed = control (0);
    const float freq = control (1);
    const float tone = control (2);

    toneLeft.set (tone, rate);
    toneRight.set (tone, rate);

    feedAmount = 0.85f * feed;

    const float closeness = 1.0f - freq;
    delayTarget = closeness * closeness * closeness * closeness * 2039.0f + 8.0f;

    // A stronger feed also lets the loop open sooner after a note: release 0.2 Hz .. 1 Hz.
    envelope.attack = envelope.detector = dsp::smoothingCoefficient (rate, 5.0f);   // 200 Hz
    envelope.release = dsp::smoothingCoefficient (rate, 5000.0f - 4000.0f * feed);

    // Threshold -40 dB .. 0 dB as a power ratio, ratio 3 .. 7.
    expander.set (std::pow (10.0f, (40.0f * (feed * feed * feed) - 40.0f) / 10.0f), 4.0f * feed + 3.0f);

    const float t = dsp::OnePoleFilter::prewarp (62.831856f, rate);
    gainSmoother.setLowpass (t);
    delaySmoother.setLowpass (t);
}

void GadgetN05::process (float* left, float* right, int n, float)
{
    if (! beginBlock())
        return;

    // The slot has already applied its input gain G; dividing it out before the tone filter
    // and multiplying it back in front of the clipper turns G into drive.
    const float g = inputGain;
    const float invG = 1.0f / g;

    for (int i = 0; i < n; ++i)
    {
        const float inL = left[i];
        const float inR = right[i];

        const float tL = toneLeft.processSample (invG * inL);
        const float tR = toneRight.processSample (invG * inR);

        // Fractional read between the samples written I and I + 1 samples ago.
        const float dS = delaySmoother.processSample (delayTarget);
        const int whole = (int) std::floor (dS);
        const float frac = dS - (float) whole;
        const int nearIndex = (writeIndex - whole) & mask;
        const int farIndex = (writeIndex - whole - 1) & mask;
        const float fedL = (1.0f - frac) * leftBuffer[(size_t) nearIndex] + frac * leftBuffer[(size_t) farIndex];
        const float fedR = (1.0f - frac) * rightBuffer[(size_t) nearIndex] + frac * rightBuffer[(size_t) farIndex];

        const float e = envelope.processPower (inL, inR);
        const float gain = expander.gain (e);
        // Above the threshold the gain is exactly 1, so the loop shuts the moment a note is loud.
        feedbackActive = gain != 1.0f;

        const float gs = gainSmoother.processSample (gain);
        const float fb = feedbackActive ? 2.0f * (1.0f - gs) * feedAmount : 0.0f;

        // Inverted feedback into a soft clipper scaled by 2 / pi, so the output stays in -1..1.
        const float outL = std::atan (g * tL - fb * fedL) * 0.63661975f;
        const float outR = std::atan (g * tR - fb * fedR) * 0.63661975f;
        left[i] = outL;
        right[i] = outR;

        leftBuffer[(size_t) writeIndex] = outL;
        dsp::flushDenormal (leftBuffer[(size_t) writeIndex]);
        rightBuffer[(size_t) writeIndex] = outR;
        dsp::flushDenormal (rightBuffer[(size_t) writeIndex]);
        writeIndex = dsp::stepForward (writeIndex, mask);
    }

    toneLeft.flush();
    toneRight.flush();
    envelope.flush();
    gainSmoother.flush();
    delaySmoother.flush();
}

void GadgetN05::reset()
{
    toneLeft.reset();
    toneRight.reset();
    writeIndex = 0;
    leftBuffer.fill (0.0f);
    rightBuffer.fill (0.0f);
    envelope.reset();
    gainSmoother.reset();
    delaySmoother.reset();
    feedbackActive = false;
}
