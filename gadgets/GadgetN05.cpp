#include "GadgetN05.h"

#include "dsp/maths/Float4Functions.h"
#include "dsp/simd/Float4.h"
#include "dsp/maths/Powers.h"

#include <array>

GadgetN05::GadgetN05()
    : WideLoops ("Zoruduvodo", 9, 3, { "Feed", "Freq", "Tone", "" }, { 0.0f, 0.5f, 0.5f, 0.5f })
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

void GadgetN05::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    // The slot has already applied its input gain G; dividing it out before the tone filter
    // and multiplying it back in front of the clipper turns G into drive.
    const float g = inputGain;
    const float invG = 1.0f / g;

    // The recursion state in locals, so the loops keep it in registers.
    auto toneL = toneLeft.filter, toneR = toneRight.filter;
    auto delayS = delaySmoother, gainS = gainSmoother;
    auto env = envelope;
    const float target = delayTarget;
    const float threshold = expander.threshold;
    const float inverseThreshold = expander.inverseThreshold;
    const float slope = expander.ratio * 0.5f - 0.5f;
    const float feed = feedAmount;
    bool active = feedbackActive;
    int write = writeIndex;
    float* const bufL = leftBuffer.data();
    float* const bufR = rightBuffer.data();

    // The work is split into passes over a stretch of samples: the cheap recursions one after
    // the other, the expander's power for the whole stretch side by side, and the clipper for
    // runs of samples whose loop reads all lie before the run (the loop delay is at least 8
    // samples once the delay smoother has risen), also side by side.
    constexpr int stretch = 64;
    std::array<float, stretch> toneOutL, toneOutR, delays, feedback;
    // Room for a group of four past the stretch, cleared so no lane ever holds an unset value.
    std::array<float, stretch + 4> gains {}, argL {}, argR {};
    std::array<int, stretch> wholes;

    for (int start = 0; start < n; start += stretch)
    {
        const int length = juce::jmin (stretch, n - start);
        float* const l = left + start;
        float* const r = right + start;
        bool anyBelow = false;   // a loud stretch needs no power at all

        for (int j = 0; j < length; ++j)
        {
            toneOutL[(size_t) j] = toneL.processSample (invG * l[j]);
            toneOutR[(size_t) j] = toneR.processSample (invG * r[j]);
            const float dS = delayS.processSample (target);
            delays[(size_t) j] = dS;
            wholes[(size_t) j] = (int) std::floor (dS);
            gains[(size_t) j] = env.processPower (l[j], r[j]);
            anyBelow = anyBelow || threshold > gains[(size_t) j];
        }

        // Above the threshold the gain is exactly 1, so the loop shuts the moment a note is loud.
        for (int j = 0; anyBelow && j < length; j += 4)
        {
            // Two pairs of samples at a time, so the two evaluations overlap in the pipeline; a
            // stretch whose length is no multiple of four works its last sample more than once.
            std::array<float, 4> e, below;
            for (size_t k = 0; k < 4; ++k)
                e[k] = gains[(size_t) juce::jmin (j + (int) k, length - 1)];
            dsp::kernels::powBelowOnePair (e[0] * inverseThreshold, e[1] * inverseThreshold, slope, below[0], below[1]);
            dsp::kernels::powBelowOnePair (e[2] * inverseThreshold, e[3] * inverseThreshold, slope, below[2], below[3]);
            for (int k = 3; k >= 0; --k)
                gains[(size_t) juce::jmin (j + k, length - 1)] = threshold > e[(size_t) k] ? below[(size_t) k] : 1.0f;
        }

        if (! anyBelow)
            std::fill (gains.begin(), gains.begin() + length, 1.0f);

        for (int j = 0; j < length; ++j)
        {
            const float gain = gains[(size_t) j];
            active = gain != 1.0f;
            const float gs = gainS.processSample (gain);
            feedback[(size_t) j] = active ? 2.0f * (1.0f - gs) * feed : 0.0f;
        }

        for (int from = 0; from < length;)
        {
            // Sample j reads the cells written wholes[j] and wholes[j] + 1 samples before it,
            // so all its reads precede the run as long as j - from < wholes[j]. (With a whole
            // of 0 the nearer cell is its own, read before its write; that sample starts a run.)
            int to = from + 1;
            while (to < length && to - from < wholes[(size_t) to])
                ++to;

            for (int j = from; j < to; ++j)
            {
                // Fractional read between the samples written I and I + 1 samples ago.
                const int at = write + (j - from);
                const int whole = wholes[(size_t) j];
                const float frac = delays[(size_t) j] - (float) whole;
                const int nearIndex = (at - whole) & mask;
                const int farIndex = (at - whole - 1) & mask;
                const float fedL = (1.0f - frac) * bufL[nearIndex] + frac * bufL[farIndex];
                const float fedR = (1.0f - frac) * bufR[nearIndex] + frac * bufR[farIndex];
                const float fb = feedback[(size_t) j];
                argL[(size_t) j] = g * toneOutL[(size_t) j] - fb * fedL;
                argR[(size_t) j] = g * toneOutR[(size_t) j] - fb * fedR;
            }

            // Inverted feedback into a soft clipper scaled by 2 / pi, so the output stays in -1..1.
            // Four samples of each channel at a time; lanes past the run work on cells the next
            // run fills again before it reads them, and are never output.
            const dsp::Float4 twoOverPi = dsp::Float4::fill (0.63661975f);
            for (int j = from; j < to; j += 4)
            {
                const dsp::Float4 outL = dsp::kernels::atan4 (dsp::Float4::load (argL.data() + j)) * twoOverPi;
                const dsp::Float4 outR = dsp::kernels::atan4 (dsp::Float4::load (argR.data() + j)) * twoOverPi;
                outL.store (argL.data() + j);
                outR.store (argR.data() + j);
            }

            for (int j = from; j < to; ++j)
            {
                float outL = argL[(size_t) j], outR = argR[(size_t) j];
                l[j] = outL;
                r[j] = outR;
                dsp::flushDenormal (outL);
                dsp::flushDenormal (outR);
                bufL[write] = outL;
                bufR[write] = outR;
                write = dsp::stepForward (write, mask);
            }
            from = to;
        }
    }

    toneLeft.filter = toneL;
    toneRight.filter = toneR;
    delaySmoother = delayS;
    gainSmoother = gainS;
    envelope = env;
    feedbackActive = active;
    writeIndex = write;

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
