#include "GadgetN14.h"

#include "dsp/AllpassRead.h"
#include "dsp/maths/ViaDouble.h"
#include "dsp/simd/Float4.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float tremoloDepth = 0.1f;
constexpr float tremoloRate = 3.0f;
constexpr float chorusFeedback = 0.2f;
constexpr float chorusRate = 0.6f;
} // namespace

GadgetN14::GadgetN14()
    : WideLoops ("Zudirire", 13, 3, { "Sens.", "Attack", "Depth", "" }, { 0.5f, 0.5f, 0.0f, 0.5f })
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

namespace
{
// Bounds of the detector value around a level threshold in dB: below lo the level is surely
// under the threshold, above hi surely over it; only between them is the logarithm needed.
// The margin of 1e-4 (under a thousandth of a dB) is far wider than the rounding of the
// level, so the gate decides exactly as if the level were worked out every sample.
struct LevelBounds
{
    float lo, hi;

    explicit LevelBounds (float thresholdDb) noexcept
    {
        const double e = std::pow (10.0, (double) thresholdDb / 20.0);
        lo = (float) (e * (1.0 - 1e-4));
        hi = (float) (e * (1.0 + 1e-4));
    }
};

inline float levelDb (float env) noexcept
{
    return env > 0.0f ? 20.0f * std::log10 (env) : -300.0f;
}

inline bool levelBelow (float env, float thresholdDb, LevelBounds b) noexcept
{
    if (env < b.lo)
        return true;
    if (env > b.hi)
        return false;
    return levelDb (env) < thresholdDb;
}

inline bool levelAbove (float env, float thresholdDb, LevelBounds b) noexcept
{
    if (env > b.hi)
        return true;
    if (env < b.lo)
        return false;
    return levelDb (env) > thresholdDb;
}
} // namespace

void GadgetN14::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    chorusLfoLeft.beginBlock (chorusRate, sampleRate);
    chorusLfoRight.beginBlock (chorusRate, sampleRate);
    tremoloLeft.beginBlock (tremoloRate, sampleRate);
    tremoloRight.beginBlock (tremoloRate, sampleRate);

    const float chorusSwing = maxChorusDelay - minChorusDelay;
    const LevelBounds onBounds (onThreshold), offBounds (offThreshold);
    const float rampSamples = (float) rampLength;

    // The recursion state in locals: the compiler keeps it in registers, and nothing in the
    // loops below calls out except the rare exact level check.
    float envelopeValue = env;
    int count = counter;
    bool gateOn = on;
    int lookIndex = lookaheadIndex;
    int chorusAt = chorusIndex;
    float memoryL = zLeft, memoryR = zRight;
    auto gainS = gainSmoother;

    // The chorus delay and tremolo smoothers share one design and are fed by the oscillators
    // alone, so they run side by side in the lanes of one register: chorus left, chorus right,
    // tremolo left, tremolo right. The lanes map the sine to the smoother's input with the
    // same float steps as one at a time: ((s * a + b) * c + d) + e, where the tremolo lanes
    // multiply by 1 and add 0, which changes nothing.
    using dsp::Float4;
    const Float4 b0 = Float4::fill (chorusSmootherLeft.b0), b1 = Float4::fill (chorusSmootherLeft.b1);
    const Float4 a1 = Float4::fill (chorusSmootherLeft.a1);
    Float4 smootherState = Float4::of (chorusSmootherLeft.s, chorusSmootherRight.s,
                                       tremoloSmootherLeft.s, tremoloSmootherRight.s);
    const Float4 mapA = Float4::of (0.5f, 0.5f, tremoloDepth, tremoloDepth);
    const Float4 mapB = Float4::of (0.5f, 0.5f, 1.0f, 1.0f);
    const Float4 mapC = Float4::of (chorusSwing, chorusSwing, 1.0f, 1.0f);
    const Float4 mapD = Float4::of (minChorusDelay, minChorusDelay, 0.0f, 0.0f);
    const Float4 mapE = Float4::of (1.0f, 1.0f, 0.0f, 0.0f);

    // Work is done for a stretch of samples at a time, in passes: the oscillators (which
    // depend only on the sample index), the detector and gate (a recursion of its own), the
    // fade gains, the smoothers, and last the delay lines, which alone need all of them.
    constexpr int stretch = 64;
    alignas (16) std::array<float, 4 * stretch> lanes;   // oscillators, then smoothed, per sample
    alignas (16) std::array<int, stretch> counts;
    alignas (16) std::array<float, stretch> gains;

    for (int start = 0; start < n; start += stretch)
    {
        const int length = juce::jmin (stretch, n - start);
        float* const l = left + start;
        float* const r = right + start;

        for (int j = 0; j < length; ++j)
        {
            lanes[(size_t) (4 * j)] = chorusLfoLeft.argument (start + j);
            lanes[(size_t) (4 * j + 1)] = chorusLfoRight.argument (start + j);
            lanes[(size_t) (4 * j + 2)] = tremoloLeft.argument (start + j);
            lanes[(size_t) (4 * j + 3)] = tremoloRight.argument (start + j);
        }
        for (int j = 0; j < 4 * length; ++j)
            lanes[(size_t) j] = dsp::kernels::sin (lanes[(size_t) j]);

        // Peak detector and gate; the fade position of each sample is kept for the gains.
        bool fading = false;
        for (int j = 0; j < length; ++j)
        {
            // Instant attack, 50 ms exponential release.
            float x = std::abs (l[j] + r[j]) * 0.5f;
            if (! (x > envelopeValue))
                x = (1.0f - release) * x + release * envelopeValue;
            envelopeValue = x;

            if (gateOn && levelBelow (envelopeValue, offThreshold, offBounds))
                gateOn = false;
            if (! gateOn && levelAbove (envelopeValue, onThreshold, onBounds))
            {
                gateOn = true;
                count = 0;
            }

            // Closing the gate leaves the gain alone; only a new attack starts the fade again.
            ++count;
            if (count >= rampLength)
                count = rampLength;
            counts[(size_t) j] = count;
            fading = fading || count < rampLength;
        }

        // A straight line in dB from -60 to 0, then full gain.
        if (fading)
        {
            // Two loops: with the choice of full gain inside the kernel's loop the compiler
            // would not vectorise it.
            for (int j = 0; j < length; ++j)
                gains[(size_t) j] = dsp::kernels::exp10 (((float) counts[(size_t) j] * 60.0f / rampSamples - 60.0f) / 20.0f);
            for (int j = 0; j < length; ++j)
                gains[(size_t) j] = counts[(size_t) j] < rampLength ? gains[(size_t) j] : 1.0f;
        }
        else
        {
            std::fill (gains.begin(), gains.begin() + length, 1.0f);
        }

        for (int j = 0; j < length; ++j)
        {
            gains[(size_t) j] = gainS.processSample (gains[(size_t) j]);

            const Float4 sine = Float4::load (lanes.data() + 4 * j);
            const Float4 x = (((sine * mapA + mapB) * mapC + mapD) + mapE);
            const Float4 y = b0 * x + smootherState;
            smootherState = b1 * x - a1 * y;
            y.store (lanes.data() + 4 * j);
        }

        for (int j = 0; j < length; ++j)
        {
            const float inL = l[j];
            const float inR = r[j];
            const float gs = gains[(size_t) j];

            lookaheadLeft[(size_t) lookIndex] = inL;
            lookaheadRight[(size_t) lookIndex] = inR;
            const int readIndex = (lookIndex + lookahead) & lookaheadMask;
            const float wL = gs * lookaheadLeft[(size_t) readIndex];
            const float wR = gs * lookaheadRight[(size_t) readIndex];
            lookIndex = dsp::stepBackward (lookIndex, lookaheadSize);

            // The smoothed delays are at least the minimum delay, so truncation is the floor.
            const float dL = lanes[(size_t) (4 * j)];
            const float dR = lanes[(size_t) (4 * j + 1)];
            const int kL = (int) dL;
            const int kR = (int) dR;
            const float cL = dsp::allpassRead (chorusLeft.data(), chorusMask, chorusAt + kL, dL - (float) kL, memoryL);
            const float cR = dsp::allpassRead (chorusRight.data(), chorusMask, chorusAt + kR, dR - (float) kR, memoryR);

            chorusLeft[(size_t) chorusAt] = wL - cL * chorusFeedback;
            chorusRight[(size_t) chorusAt] = wR - cR * chorusFeedback;
            chorusAt = dsp::stepBackward (chorusAt, chorusSize);
            dsp::flushDenormal (chorusLeft[(size_t) chorusAt]);
            dsp::flushDenormal (chorusRight[(size_t) chorusAt]);

            const float tL = lanes[(size_t) (4 * j + 2)];
            const float tR = lanes[(size_t) (4 * j + 3)];
            l[j] = tL * wetMix * (cL + wL) * 0.5f + wL * dryMix;
            r[j] = tR * wetMix * (cR + wR) * 0.5f + wR * dryMix;
        }
    }

    env = envelopeValue;
    counter = count;
    on = gateOn;
    lookaheadIndex = lookIndex;
    chorusIndex = chorusAt;
    zLeft = memoryL;
    zRight = memoryR;
    gainSmoother = gainS;
    chorusSmootherLeft.s = smootherState.lane (0);
    chorusSmootherRight.s = smootherState.lane (1);
    tremoloSmootherLeft.s = smootherState.lane (2);
    tremoloSmootherRight.s = smootherState.lane (3);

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
