#pragma once

#include "WideLoops.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/LevelGate.h"
#include "dsp/Lfo.h"
#include "dsp/OnePoleFilter.h"

#include <array>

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

    // The passes over a stretch of the block, in their order.
    struct Stretch;
    void oscillators (int start, int length, Stretch& s) noexcept;
    bool trigger (const float* left, const float* right, int length, Stretch& s) noexcept;
    void fade (int length, bool fading, Stretch& s) const noexcept;
    void glide (int length, Stretch& s) noexcept;
    void swellAndChorus (float* left, float* right, int length, float& memoryL, float& memoryR,
                         const Stretch& s) noexcept;

    dsp::PeakFollower detector;      // 50 ms release
    dsp::LevelGate gate;
    int counter = idleCounter;       // samples since the last trigger, held at the ramp's end
    int rampLength = 1;
    dsp::OnePoleFilter gainSmoother; // 80 Hz: the stepped fade never clicks

    std::array<float, lookaheadSize> lookaheadLeft {}, lookaheadRight {};
    int lookaheadIndex = lookaheadMask;
    int lookahead = 0;

    float dryMix = 1.0f, wetMix = 0.0f;

    // Chorus: 0.6 Hz sweep between 7 and 10 ms, feedback -0.2, one chain per channel. Tremolo:
    // 3 Hz, depth 0.1, the channels a quarter period apart. The oscillators and their 40 Hz
    // glides run side by side in the lanes: chorus left, chorus right, tremolo left, tremolo
    // right.
    std::array<dsp::Lfo, 4> lfos;
    dsp::OnePole<dsp::Float4> glides;

    std::array<float, chorusSize> chorusLeft {}, chorusRight {};
    int chorusIndex = chorusMask;
    float minChorusDelay = 0.0f, maxChorusDelay = 0.0f;
    float zLeft = 0.0f, zRight = 0.0f;   // the memories of the allpass reads
};
