#pragma once

#include "WideLoops.h"

// "Zed Iveridi": a resonant lowpass followed by a bit crusher, a soft-saturation shaper
// and a sample-and-hold. One knob drives both the bit reduction and the shaper.
class GadgetN04 final : public WideLoops<GadgetN04>
{
public:
    GadgetN04();

    void reset() override;
    void updateInternals() override;

    static constexpr float inverseQ = 0.3846154f;   // Q = 2.6: a pronounced peak at the cutoff
    static constexpr int fullScale = 32767;

    // Soft saturation: (k + 1) y / (k |y| + 1) keeps 0, +1 and -1 where they are for any k.
    static float shape (float y, float k) noexcept { return (k + 1.0f) * y / (k * std::abs (y) + 1.0f); }

    // The sample on a 16-bit scale with its lowest `shift` bits cleared (towards minus infinity).
    static float quantise (float x, int shift) noexcept;

    int getBitShift() const noexcept  { return bitShift; }
    float getShaperK() const noexcept { return shaperK; }

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN04>;

    static void flushWhenQuiet (float lastInput, float& s1, float& s2) noexcept;

    int crushCounter = 0;
    float amount = 0.0f;
    float shaperK = 0.0f;
    float heldLeft = 0.0f, heldRight = 0.0f;
    int bitShift = 0;
    int holdCounter = 0;
    int holdLength = 1;
    float outLeft = 0.0f, outRight = 0.0f;
    float a1 = 0.0f, a2 = 0.0f, b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float leftS1 = 0.0f, leftS2 = 0.0f, rightS1 = 0.0f, rightS2 = 0.0f;
};
