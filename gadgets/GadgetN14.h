#pragma once

#include "WideLoops.h"
#include "dsp/Lfo.h"
#include "dsp/OnePoleFilter.h"

// "Zudirire": auto-swell. A peak detector with hysteresis spots each new attack and the gain
// then rises from -60 dB to 0 dB along a straight line in decibels; a 30 ms look-ahead lets the
// fade begin just before the attack is heard. "Depth" mixes in a short chorus with negative
// feedback under a gentle stereo tremolo.
class GadgetN14 final : public WideLoops<GadgetN14>
{
public:
    GadgetN14();

    void reset() override;
    void updateInternals() override;

    int getLookahead() const noexcept  { return lookahead; }
    int getRampLength() const noexcept { return rampLength; }

    static constexpr int lookaheadSize = 2048;
    static constexpr int lookaheadMask = lookaheadSize - 1;
    static constexpr int chorusSize = 4096;
    static constexpr int chorusMask = chorusSize - 1;

    // A counter this far past any fade means "no fade running": full gain until a trigger.
    static constexpr int idleCounter = 960000;

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN14>;

    float onThreshold = -30.0f;      // dB
    float release = 0.0f;            // detector release coefficient, 50 ms
    float env = 0.0f;                // peak detector value
    dsp::OnePoleFilter gainSmoother; // 80 Hz: the stepped fade never clicks
    float offThreshold = -34.5f;     // dB
    int counter = idleCounter;
    int rampLength = 1;
    bool on = false;

    std::array<float, lookaheadSize> lookaheadLeft {}, lookaheadRight {};
    int lookaheadIndex = lookaheadMask;
    int lookahead = 0;

    float dryMix = 1.0f, wetMix = 0.0f;

    // Tremolo: 3 Hz, depth 0.1, the channels a quarter period apart.
    dsp::Lfo tremoloLeft, tremoloRight;
    dsp::OnePoleFilter tremoloSmootherLeft, tremoloSmootherRight;   // 40 Hz

    // Chorus: 0.6 Hz sweep between 7 and 10 ms, feedback -0.2, one chain per channel.
    std::array<float, chorusSize> chorusLeft {}, chorusRight {};
    int chorusIndex = chorusMask;
    float minChorusDelay = 0.0f, maxChorusDelay = 0.0f;
    dsp::Lfo chorusLfoLeft, chorusLfoRight;
    dsp::OnePoleFilter chorusSmootherLeft, chorusSmootherRight;     // 40 Hz
    float zLeft = 0.0f, zRight = 0.0f;
};
