#pragma once

#include "WideLoops.h"
#include "dsp/Lfo.h"
#include "dsp/OnePoleFilter.h"

// "Rozur Arizoz": a six-stage phaser with feedback. Each channel runs six first-order
// allpasses whose corners are swept together, exponentially, by a triangle oscillator; the
// chain output is mixed half and half with the chain input, and part of it is fed back.
class GadgetN02 final : public WideLoops<GadgetN02>
{
public:
    GadgetN02();

    void reset() override;
    void updateInternals() override;

    static constexpr int numStages = 6;
    static constexpr int refreshInterval = 8;   // samples between two recomputations of the sweep
    // Blocks are worked in pieces of pieceLength samples, each with all its designs made
    // before any of its samples is filtered.
    static constexpr int pieceLength = 128;
    static constexpr int maxSweeps = pieceLength / refreshInterval + 1;
    static constexpr std::array<float, numStages> baseCorners { 160.0f, 330.0f, 480.0f, 980.0f, 1600.0f, 2600.0f };
    static constexpr float topCornerLimit = 20000.0f;

    // The allpass stage k (0 = lowest corner) of a channel (0 = left), for inspection.
    const dsp::OnePoleFilter& getStage (int channel, int k) const noexcept
    {
        return (channel == 0 ? chainLeft : chainRight)[(size_t) k];
    }

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN02>;

    using Chain = std::array<dsp::OnePoleFilter, numStages>;

    // The allpass coefficients of a piece's designs, each the left chain's six stages and
    // then the right's.
    struct Designs
    {
        std::array<float, maxSweeps * 2 * numStages> a1, b0, b1;
    };

    void designSweeps (const float* thetas, int sweeps, Designs& out) const noexcept;
    void useDesign (const Designs& designs, int sweep) noexcept;
    void runStretch (float* left, float* right, int m) noexcept;

    float dryGain = 0.5f, wetGain = 0.5f;
    float feedback = 0.4f;
    float amount = 0.5f;
    float rate = 1.0f;                    // oscillator frequency in Hz
    dsp::Lfo lfoLeft, lfoRight;           // same increment, both start at 0: the channels sweep in step
    Chain chainLeft {}, chainRight {};
    float lastOutLeft = 0.0f, lastOutRight = 0.0f;
    int coefficientCounter = refreshInterval;
};
