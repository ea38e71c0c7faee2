#pragma once

#include "Convolution.h"
#include "WideLoops.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/Lfo.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/Hiss.h"
#include "dsp/StereoBiquad.h"
#include "dsp/StereoDelayLine.h"

#include <juce_core/juce_core.h>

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

    static dsp::BiquadCoefficients shelf (float gain, double fs) noexcept;
    static dsp::BiquadCoefficients peak (double centre, float gain, double fs) noexcept;

    // The stages of the model, in the order a stretch of the block goes through them.
    struct Stretch;
    void colour (const float* inL, const float* inR, int count, Stretch& s) noexcept;
    void hiss (int count, Stretch& s) noexcept;
    void saturate (int count, float inverseA, Stretch& s) const noexcept;
    void wobble (int start, int count, float depth, Stretch& s) noexcept;
    float transport (int count, Stretch& s) noexcept;
    static void limitLaw (int count, float loudest, float slope, Stretch& s) noexcept;
    void limitAndDeEmphasis (float* outL, float* outR, int count, float a, Stretch& s) noexcept;

    juce::Random random;

    // Both channels of every recursion run side by side, (left, right) in lanes 0 and 1.
    dsp::StereoBiquad preEmphasis {}, lowPeak {}, highPeak {}, deEmphasis {};
    dsp::PinkNoise<dsp::Float4> pink;
    dsp::OnePole<dsp::Float4> limitFilter;   // its lowpass is redesigned every sample

    dsp::EnvelopeFollower envelope;
    float hissLevel = 0.0f;

    dsp::StereoDelayLine<bufferSize> wowLine, flutterLine;
    int index = mask;

    float wowRate = 0.6f, wowMin = 0.0f, wowMax = 0.0f;
    float flutterRate = 22.0f, flutterMin = 0.0f, flutterMax = 0.0f;
    dsp::Lfo wowLfo, flutterLfo;
    dsp::OnePoleFilter wowSmoother, flutterSmoother;   // 40 Hz: jitter and steps turn into glides

    float lastWowDelay = 0.0f, lastFlutterDelay = 0.0f, lastLimitCutoff = 20000.0f;

    Convolution engineL, engineR;
};
