#pragma once

#include "WideLoops.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/Lfo.h"
#include "dsp/SweepPosition.h"

#include <array>

// "Zeverodaz": four-pole diode-ladder lowpass, solved per sample as a zero-delay-feedback
// network, its cutoff swept by an oscillator and the playing level.
class GadgetN10 final : public WideLoops<GadgetN10>
{
public:
    GadgetN10();

    void reset() override;
    void updateInternals() override;

    float getResonance() const noexcept { return k; }

    // Highest cutoff as a fraction of the sample rate. Above 44.1 kHz the 20 kHz top of the
    // sweep stays below it; at lower rates it keeps the prewarped tangent finite and positive.
    static constexpr float maxCutoffRatio = 0.46f;

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN10>;

    // One channel of the ladder between blocks: the previous input and the four capacitor
    // states. Within a block both channels are solved side by side.
    struct Ladder
    {
        float previousInput = 0.0f;
        double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;

        void flush() noexcept;
    };

    Ladder ladderL, ladderR;
    float g = 0.0f;      // tan (pi fc / fs) of the current sample
    float k = 1.0f;      // resonance, also the output scale
    dsp::EnvelopeFollower envelope;   // RMS form: 500 Hz detector, 25 Hz attack, 5 Hz release
    dsp::SweepPosition sweep;
    float rate = 0.1f;   // oscillator, Hz
    dsp::Lfo oscillator;
};
