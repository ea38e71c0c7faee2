#include "GadgetN14.h"

#include "dsp/AllpassRead.h"

namespace
{
constexpr float tremoloDepth = 0.1f;
constexpr float tremoloRate = 3.0f;
constexpr float chorusFeedback = 0.2f;
constexpr float chorusRate = 0.6f;
} // namespace

GadgetN14::GadgetN14()
    : Gadgets ("Zudirire", 13, 3, { "Sens.", "Attack", "Depth", "" }, { 0.5f, 0.5f, 0.0f, 0.5f })
{
    description = "Zudirire is an auto-swell effect, which fades-in the volume of the guitar sound when the "
                  "strings are attacked, to perform violining or ambient kind of sounds without the need of a "
                  "volume pedal. Zudirire includes also a depth control which adds modulation and... depth to the "
                  "signal when it comes back.";
}

void GadgetN14::updateInternals()
{
    needsUpdate = false;
    const float rate = fs();

    dryMix = 1.0f - control (2);
    wetMix = control (2);

    // The release threshold sits a little below the trigger, so a decaying note does not
    // flutter the gate open and shut.
    onThreshold = control (0) * -60.0f;
    offThreshold = control (0) * 3.0f + (onThreshold - 6.0f);

    const float attack = std::pow (control (1), 2.0f);
    rampLength = dsp::roundToInt ((double) (((attack * 2950.0f + 50.0f) / 1000.0f) * rate));

    release = std::exp ((1.0f / rate) * -1000.0f / 50.0f);

    // 30 ms, but never the whole buffer: the read must not land on the cell being written.
    lookahead = juce::jmin ((int) std::floor (sampleRate * 30.0 / 1000.0), lookaheadMask);

    gainSmoother.setLowpass (dsp::OnePoleFilter::prewarp (251.32742f, rate));   // 80 Hz
    const float t40 = dsp::OnePoleFilter::prewarp (125.66371f, rate);          // 40 Hz
    tremoloSmootherLeft.setLowpass (t40);
    tremoloSmootherRight.setLowpass (t40);
    chorusSmootherLeft.setLowpass (t40);
    chorusSmootherRight.setLowpass (t40);

    minChorusDelay = rate * 7.0f / 1000.0f;
    maxChorusDelay = rate * 10.0f / 1000.0f;
}

void GadgetN14::process (float* left, float* right, int n, float)
{
    if (! beginBlock())
        return;

    chorusLfoLeft.beginBlock (chorusRate, sampleRate);
    chorusLfoRight.beginBlock (chorusRate, sampleRate);
    tremoloLeft.beginBlock (tremoloRate, sampleRate);
    tremoloRight.beginBlock (tremoloRate, sampleRate);

    const float chorusSwing = maxChorusDelay - minChorusDelay;

    for (int i = 0; i < n; ++i)
    {
        const float inL = left[i];
        const float inR = right[i];

        // Peak detector: instant attack, 50 ms exponential release.
        float x = std::abs (inL + inR) * 0.5f;
        if (! (x > env))
            x = (1.0f - release) * x + release * env;
        env = x;

        const float level = env > 0.0f ? 20.0f * std::log10 (env) : -300.0f;

        if (on && level < offThreshold)
            on = false;
        if (! on && level > onThreshold)
        {
            on = true;
            counter = 0;
        }

        // A straight line in dB from -60 to 0; closing the gate leaves the gain alone, only a
        // new attack starts the fade again.
        ++counter;
        float gain;
        if (counter < rampLength)
        {
            gain = std::pow (10.0f, ((float) counter * 60.0f / (float) rampLength - 60.0f) / 20.0f);
        }
        else
        {
            counter = rampLength;
            gain = 1.0f;
        }

        const float gs = gainSmoother.processSample (gain);

        lookaheadLeft[(size_t) lookaheadIndex] = inL;
        lookaheadRight[(size_t) lookaheadIndex] = inR;
        const int readIndex = (lookaheadIndex + lookahead) & lookaheadMask;
        const float wL = gs * lookaheadLeft[(size_t) readIndex];
        const float wR = gs * lookaheadRight[(size_t) readIndex];
        lookaheadIndex = dsp::stepBackward (lookaheadIndex, lookaheadSize);

        const float scL = std::sin (chorusLfoLeft.argument (i));
        const float scR = std::sin (chorusLfoRight.argument (i));
        const float dL = chorusSmootherLeft.processSample ((scL * 0.5f + 0.5f) * chorusSwing + minChorusDelay + 1.0f);
        const float dR = chorusSmootherRight.processSample ((scR * 0.5f + 0.5f) * chorusSwing + minChorusDelay + 1.0f);
        const int kL = (int) std::floor (dL);
        const int kR = (int) std::floor (dR);
        const float cL = dsp::allpassRead (chorusLeft.data(), chorusMask, chorusIndex + kL, dL - (float) kL, zLeft);
        const float cR = dsp::allpassRead (chorusRight.data(), chorusMask, chorusIndex + kR, dR - (float) kR, zRight);

        chorusLeft[(size_t) chorusIndex] = wL - cL * chorusFeedback;
        chorusRight[(size_t) chorusIndex] = wR - cR * chorusFeedback;
        chorusIndex = dsp::stepBackward (chorusIndex, chorusSize);
        dsp::flushDenormal (chorusLeft[(size_t) chorusIndex]);
        dsp::flushDenormal (chorusRight[(size_t) chorusIndex]);

        const float tL = tremoloSmootherLeft.processSample (std::sin (tremoloLeft.argument (i)) * tremoloDepth + 1.0f);
        const float tR = tremoloSmootherRight.processSample (std::sin (tremoloRight.argument (i)) * tremoloDepth + 1.0f);

        left[i] = tL * wetMix * (cL + wL) * 0.5f + wL * dryMix;
        right[i] = tR * wetMix * (cR + wR) * 0.5f + wR * dryMix;
    }

    dsp::flushDenormal (env);
    gainSmoother.flush();
    tremoloSmootherLeft.flush();
    tremoloSmootherRight.flush();
    chorusSmootherLeft.flush();
    chorusSmootherRight.flush();
    dsp::flushDenormal (zLeft);
    dsp::flushDenormal (zRight);

    tremoloLeft.endBlock (n);
    tremoloRight.endBlock (n);
    chorusLfoLeft.endBlock (n);
    chorusLfoRight.endBlock (n);
}

void GadgetN14::reset()
{
    counter = idleCounter;
    env = 0.0f;
    gainSmoother.reset();
    on = false;

    lookaheadLeft.fill (0.0f);
    lookaheadRight.fill (0.0f);
    lookaheadIndex = lookaheadMask;

    tremoloSmootherLeft.reset();
    tremoloSmootherRight.reset();
    tremoloLeft.phase = 0.0f;
    tremoloRight.phase = 1.5707964f;   // a quarter period apart: the tremolo pans gently

    chorusLeft.fill (0.0f);
    chorusRight.fill (0.0f);
    chorusIndex = chorusMask;
    chorusLfoLeft.phase = 1.0f;
    chorusLfoRight.phase = 2.5707965f;
    chorusSmootherLeft.reset();
    chorusSmootherRight.reset();
    zLeft = zRight = 0.0f;
}
