#pragma once

#include "Convolution.h"
#include "WideLoops.h"
#include "dsp/ToneControl.h"

#include <juce_audio_basics/juce_audio_basics.h>

// "Varuroveda": convolves each channel with one of eight short impulses taken from ordinary
// sounds, mixes the result with the dry signal and tilts the mix with one tone knob.
class GadgetN11 final : public WideLoops<GadgetN11>
{
public:
    GadgetN11();

    void prepare (double newSampleRate, int newBlockSize) override;
    void reset() override;
    void updateInternals() override;
    void requestImpulseAhead() override;

    bool impulsesReady() const noexcept override { return engineL.isImpulseReady() && engineR.isImpulseReady(); }
    float getDryGain() const noexcept   { return dryGain; }
    float getWetGain() const noexcept   { return wetGain; }

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN11>;

    void processPiece (float* left, float* right, int n) noexcept;

    juce::AudioBuffer<float> scratch;   // the dry signal of one block
    Convolution engineL, engineR;
    float dryGain = 0.0f, wetGain = 1.0f;
    dsp::ToneControl toneL, toneR;
};
