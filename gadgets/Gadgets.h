#pragma once

#include "dsp/DspCommon.h"
#include "dsp/Relaxed.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// One effect algorithm of a slot. The message thread hands it controls through
// setParameters, which only raises needsUpdate; the audio thread recomputes the
// coefficients at the start of its next block, never inside one.
class Gadgets
{
public:
    virtual ~Gadgets() = default;

    void setParameters (double prm1, double prm2, double prm3, double prm4, int impulseIndex);
    virtual void prepare (double newSampleRate, int newBlockSize);
    virtual void reset() = 0;
    // Both channels in place. Runs the loops built for the processor's widest float units
    // when it has them (dsp/simd/WideUnits.h), the plain ones otherwise; both give the same bits.
    void process (float* left, float* right, int numSamples, float tempoBpm);
    virtual void updateInternals() = 0;
    // The gadgets that convolve load their impulses on a worker thread and play the input
    // unchanged until both channels have them; every other gadget is always ready.
    virtual bool impulsesReady() const noexcept { return true; }
    // Message thread, after setParameters: starts loading a newly chosen impulse at once
    // rather than with the next block, so that impulsesReady speaks of it from now on.
    virtual void requestImpulseAhead() {}

    double sampleRate = 44100.0;
    int blockSize = 0;
    Relaxed<bool> needsUpdate { true };
    Relaxed<bool> ready { false };
    juce::String name;
    juce::String description;
    int pictureIndex = 0;
    bool hasImpulseSelector = false;
    Relaxed<int> loadedImpulse { 0 };
    Relaxed<int> requestedImpulse { 0 };
    int numControls = 3;
    std::array<Relaxed<float>, 4> controlValues {};
    std::array<juce::String, 4> controlLabels;
    std::array<std::uint8_t, 4> controlIsSwitch {};
    Relaxed<float> inputGain { 1.0f };

protected:
    Gadgets (const char* gadgetName, int picture, int controls,
             std::array<const char*, 4> labels, std::array<float, 4> defaults);

    // The common start of every process call: false when the gadget is not ready to touch
    // the audio; otherwise recomputes the coefficients if a control changed. The flag is
    // cleared before the controls are read, so a change that lands during the update is
    // picked up by the next block instead of being lost.
    bool beginBlock()
    {
        if (! ready)
            return false;
        if (needsUpdate.exchange (false))
            updateInternals();
        return true;
    }

    // A gadget's processing: render holds the loop; renderOnBestUnits runs it in the build
    // for the processor's units, which WideLoops writes once for every gadget (the plain loop
    // by default, as test stand-ins have it).
    virtual void render (float* left, float* right, int numSamples, float tempoBpm) noexcept = 0;
    virtual void renderOnBestUnits (float* left, float* right, int numSamples, float tempoBpm) noexcept
    {
        render (left, right, numSamples, tempoBpm);
    }

    float control (int i) const noexcept { return controlValues[(size_t) i].load(); }
    float fs() const noexcept            { return (float) sampleRate; }
};
