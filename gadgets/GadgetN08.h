#pragma once

#include "Convolution.h"
#include "WideLoops.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/Lfo.h"
#include "dsp/OnePoleFilter.h"

#include <juce_core/juce_core.h>

#include <array>

// "Dozoreradadod": a worn microcassette recorder. Pre-emphasis and two gentle peaks colour
// the signal, pink hiss joins it, the tape saturates, wow and flutter delays bend the pitch,
// a lowpass closes as the input gets louder, de-emphasis restores the balance, and the
// recorder's own small speaker (library impulse 0) shapes the result.
class GadgetN08 final : public WideLoops<GadgetN08>
{
public:
    GadgetN08();

    void prepare (double newSampleRate, int newBlockSize) override;
    void reset() override;
    void updateInternals() override;

    // 1 / sqrt (input gain): the tape is driven harder by the slot's input gain, and the
    // output is brought back down by this factor.
    static float outputCompensation (float linearInputGain) noexcept;

    // The noise generator is seeded from the clock; a fixed seed repeats hiss and jitter
    // exactly, for comparisons and offline renders.
    void seedNoise (juce::int64 seed) noexcept { random.setSeed (seed); }

    bool impulsesReady() const noexcept override { return engineL.isImpulseReady() && engineR.isImpulseReady(); }
    float getWowDelay() const noexcept         { return lastWowDelay; }
    float getFlutterDelay() const noexcept     { return lastFlutterDelay; }
    float getLimitCutoff() const noexcept      { return lastLimitCutoff; }

    static constexpr int bufferSize = 4096;
    static constexpr int mask = bufferSize - 1;

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN08>;

    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    struct BiquadState
    {
        float s1 = 0.0f, s2 = 0.0f;

        // Transposed direct form II.
        float process (const Biquad& c, float x) noexcept
        {
            const float y = c.b0 * x + s1;
            s1 = c.b1 * x + s2 - c.a1 * y;
            s2 = c.b2 * x - c.a2 * y;
            return y;
        }

        void reset() noexcept { s1 = s2 = 0.0f; }
        void flush() noexcept { dsp::flushDenormal (s1); dsp::flushDenormal (s2); }
    };

    struct PinkNoise
    {
        float c0 = 0.0f, c1 = 0.0f, c2 = 0.0f;

        float process (float g) noexcept
        {
            c0 = g * 0.099046f + c0 * 0.99765f;
            c1 = g * 0.2965164f + c1 * 0.963f;
            c2 = g * 1.0526913f + c2 * 0.57f;
            return c1 + c0 + c2 + g * 0.1848f;
        }

        void reset() noexcept { c0 = c1 = c2 = 0.0f; }
    };

    static Biquad shelf (float gain, double fs) noexcept;
    static Biquad peak (double centre, float gain, double fs) noexcept;

    // A delay line of both channels, interleaved (left, right) per cell, with one more cell
    // that repeats cell 0, so the two cells an interpolated read needs are always adjacent.
    using StereoLine = std::array<float, 2 * (bufferSize + 1)>;

    juce::Random random;

    Biquad deEmphasis;
    std::array<BiquadState, 2> deEmphasisState;
    Biquad preEmphasis;
    std::array<BiquadState, 2> preEmphasisState;

    std::array<float, 2> limitState {};   // the limit lowpass is redesigned every sample

    dsp::EnvelopeFollower envelope;
    float hissLevel = 0.0f;
    std::array<PinkNoise, 2> pink;

    Biquad lowPeak, highPeak;
    std::array<BiquadState, 2> lowPeakState, highPeakState;

    StereoLine wowLine {}, flutterLine {};
    int index = mask;

    float wowRate = 0.6f, wowMin = 0.0f, wowMax = 0.0f;
    float flutterRate = 22.0f, flutterMin = 0.0f, flutterMax = 0.0f;
    dsp::Lfo wowLfo, flutterLfo;
    dsp::OnePoleFilter wowSmoother, flutterSmoother;   // 40 Hz: jitter and steps turn into glides

    float lastWowDelay = 0.0f, lastFlutterDelay = 0.0f, lastLimitCutoff = 20000.0f;

    Convolution engineL, engineR;
};
