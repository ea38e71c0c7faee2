#include "GadgetN05.h"
#include "WideLoopsBuild.h"

#include "dsp/LinearRead.h"
#include "dsp/maths/Float4Functions.h"
#include "dsp/maths/Powers.h"
#include "dsp/simd/Float4.h"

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

// The work is split into passes over a stretch of samples: the cheap recursions one after the
// other, the expander's power for the whole stretch side by side, and the clipper for runs of
// samples whose loop reads all lie before the run (the loop delay is at least 8 samples once
// the delay smoother has risen), also side by side. Each pass is inline and called once, from
// render, so it folds into render's loop: the stretch is render's own there, and the compiler
// keeps the recursions in registers.
struct GadgetN05::Stretch
{
    static constexpr int length = 64;
    std::array<float, length> toneL, toneR, delays, feedback;
    // Room for a group of four past the stretch, cleared so no lane ever holds an unset value.
    std::array<float, length + 4> gains {}, argL {}, argR {};
    std::array<int, length> wholes;
};

namespace
{
// The end of a run that starts at from. Sample j reads the cells written wholes[j] and
// wholes[j] + 1 samples before it, so all its reads precede the run as long as j - from <
// wholes[j]. (With a whole of 0 the nearer cell is its own, read before its write; that
// sample starts a run.)
int runEnd (const int* wholes, int from, int length) noexcept
{
    int to = from + 1;
    while (to < length && to - from < wholes[to])
        ++to;
    return to;
}

// The soft clipper, an arctangent scaled by 2 / pi so the output stays in -1..1, over a run of
// both channels in place. Four samples of each channel at a time; lanes past the run work on
// cells the next run fills again before it reads them, and are never output.
void softClip (float* argL, float* argR, int from, int to) noexcept
{
    const dsp::Float4 twoOverPi = dsp::Float4::fill (0.63661975f);
    for (int j = from; j < to; j += 4)
    {
        const dsp::Float4 outL = dsp::kernels::atan4 (dsp::Float4::load (argL + j)) * twoOverPi;
        const dsp::Float4 outR = dsp::kernels::atan4 (dsp::Float4::load (argR + j)) * twoOverPi;
        outL.store (argL + j);
        outR.store (argR + j);
    }
}
} // namespace

// What the loop is fed with: the tone control's output of the input (its gain divided out),
// the loop delay gliding towards its target, and the power envelope of the playing. Tells
// whether any sample's envelope lies below the expander's threshold.
inline bool GadgetN05::follow (const float* left, const float* right, int length, float inverseDrive,
                               Stretch& s) noexcept
{
    // The recursions in locals, so the loop keeps them in registers.
    auto toneL = toneLeft, toneR = toneRight;
    auto delayS = delaySmoother;
    auto env = envelope;
    const float target = delayTarget, threshold = expander.threshold;
    bool anyBelow = false;
    for (int j = 0; j < length; ++j)
    {
        s.toneL[(size_t) j] = toneL.processSample (inverseDrive * left[j]);
        s.toneR[(size_t) j] = toneR.processSample (inverseDrive * right[j]);
        const float dS = delayS.processSample (target);
        s.delays[(size_t) j] = dS;
        s.wholes[(size_t) j] = (int) std::floor (dS);
        s.gains[(size_t) j] = env.processPower (left[j], right[j]);
        anyBelow = anyBelow || threshold > s.gains[(size_t) j];
    }
    toneLeft = toneL;
    toneRight = toneR;
    delaySmoother = delayS;
    envelope = env;
    return anyBelow;
}

// The loop's gain, from the expander's gains: smoothed so the loop opens gently, and shut
// outright while the gain is exactly 1.
inline void GadgetN05::feedbackAmounts (int length, Stretch& s) noexcept
{
    auto gainS = gainSmoother;
    const float feed = feedAmount;
    bool active = feedbackActive;
    for (int j = 0; j < length; ++j)
    {
        const float gain = s.gains[(size_t) j];
        active = gain != 1.0f;
        const float gs = gainS.processSample (gain);
        s.feedback[(size_t) j] = active ? 2.0f * (1.0f - gs) * feed : 0.0f;
    }
    gainSmoother = gainS;
    feedbackActive = active;
}

// The loop: the output read back from the loop delay, inverted and weighted, joins the driven
// tone-shaped input in the soft clipper, whose output is both played and written into the line.
inline void GadgetN05::feedbackLoop (float* left, float* right, int length, float drive, Stretch& s) noexcept
{
    int write = writeIndex;
    for (int from = 0; from < length;)
    {
        const int to = runEnd (s.wholes.data(), from, length);
        for (int j = from; j < to; ++j)
        {
            // Fractional read between the samples written whole and whole + 1 samples ago.
            const int at = write + (j - from);
            const int whole = s.wholes[(size_t) j];
            const float frac = s.delays[(size_t) j] - (float) whole;
            const int nearIndex = (at - whole) & mask;
            const int olderIndex = (at - whole - 1) & mask;
            const float fb = s.feedback[(size_t) j];
            s.argL[(size_t) j] = drive * s.toneL[(size_t) j] - fb * dsp::linearRead (leftBuffer.data(), nearIndex, olderIndex, frac);
            s.argR[(size_t) j] = drive * s.toneR[(size_t) j] - fb * dsp::linearRead (rightBuffer.data(), nearIndex, olderIndex, frac);
        }

        softClip (s.argL.data(), s.argR.data(), from, to);

        for (int j = from; j < to; ++j)
        {
            float outL = s.argL[(size_t) j], outR = s.argR[(size_t) j];
            left[j] = outL;
            right[j] = outR;
            dsp::flushDenormal (outL);
            dsp::flushDenormal (outR);
            leftBuffer[(size_t) write] = outL;
            rightBuffer[(size_t) write] = outR;
            write = dsp::stepForward (write, mask);
        }
        from = to;
    }
    writeIndex = write;
}

void GadgetN05::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    // The slot has already applied its input gain G; dividing it out before the tone filter
    // and multiplying it back in front of the clipper turns G into drive.
    const float drive = inputGain;
    const float inverseDrive = 1.0f / drive;

    Stretch s;
    for (int start = 0; start < n; start += Stretch::length)
    {
        const int length = juce::jmin (Stretch::length, n - start);
        const bool anyBelow = follow (left + start, right + start, length, inverseDrive, s);

        // Above the threshold the gain is exactly 1, so the loop shuts the moment a note is
        // loud, and a loud stretch needs no power at all.
        if (anyBelow)
            expander.gains (s.gains.data(), length);
        else
            std::fill (s.gains.begin(), s.gains.begin() + length, 1.0f);

        feedbackAmounts (length, s);
        feedbackLoop (left + start, right + start, length, drive, s);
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

template class WideLoops<GadgetN05>;
