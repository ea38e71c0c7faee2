#pragma once

#include "WideLoops.h"

#include <vector>

// "Diduvav Ivero": a plate reverberator. A pre-delay, a bandwidth lowpass and four input
// diffusers feed a figure-of-eight tank of two cross-coupled halves (modulated allpass,
// delay, damping lowpass, allpass, delay); seven taps per side form each output. Every
// line lives inside the object, sized for 192 kHz, so nothing is allocated after creation.
class GadgetN03 final : public WideLoops<GadgetN03>
{
public:
    GadgetN03();

    void prepare (double newSampleRate, int newBlockSize) override;
    void reset() override;
    void updateInternals() override;

    // The tank modulation's sine at a counter value, exactly as the tank computes it, and a
    // table of those values for every counter value at a rate, made once per rate in this
    // process and shared by every instance (it allocates: never on the audio thread).
    static float modulationSine (int counter, double rate) noexcept;
    static const std::vector<float>& modulationSineTable (double rate);

    // The line lengths are designed at this rate and scaled to the host's, up to the cap.
    static constexpr double referenceRate = 29800.0;
    static constexpr double highestScaledRate = 192000.0;

    // Lengths of one tank half, in samples.
    struct HalfLengths
    {
        int modulated = 0, delay1 = 0, allpass2 = 0, delay2 = 0;
    };

    struct Lengths
    {
        int maxPreDelay = 0, excursion = 0;
        std::array<int, 4> diffusers {};
        HalfLengths leftHalf, rightHalf;
        std::array<int, 7> leftTaps {}, rightTaps {};   // left taps read the right half first, and vice versa
    };

    const Lengths& getLengths() const noexcept { return lengths; }
    int getPreDelaySamples() const noexcept    { return predelaySamples; }

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN03>;

    // A power-of-two line running backward. Every line steps once per sample and all are
    // cleared together, so one shared write counter, counting down, gives each line its write
    // index as counter & mask; the cell written d samples before sits at counter + d.
    template <int Size>
    struct Line
    {
        static constexpr unsigned mask = Size - 1;
        std::array<float, (size_t) Size> cells {};
        // The lines move in step, so without a gap their write positions would all share one
        // cache set and alias each other's stores; this staggers them by a few cache lines.
        std::array<float, 40> gap {};

        float& at (unsigned counter, int offset) noexcept { return cells[(counter + (unsigned) offset) & mask]; }
        float& current (unsigned counter) noexcept        { return cells[counter & mask]; }

        void clear() noexcept { cells.fill (0.0f); }

        // x - g * tap goes in, (1 - g^2) * tap + g * x comes out.
        float positiveAllpass (unsigned counter, float x, int length, float g) noexcept
        {
            const float tap = at (counter, length);
            current (counter) = x - g * tap;
            return (1.0f - g * g) * tap + g * x;
        }
    };

    // Modulated allpass, delay, damping lowpass, allpass, delay: one half of the tank.
    template <int Allpass2Size>
    struct TankHalf
    {
        Line<8192> modulated;
        Line<65536> delay1;
        Line<Allpass2Size> allpass2;
        Line<32768> delay2;
        float dampingState = 0.0f;
        float interpolatorMemory = 0.0f;

        // One sample into the half; its result lands in delay2, read by the other half next time.
        void run (unsigned counter, float x, const HalfLengths& length, int offset, float eta,
                  float decayGain, float dampingAmount, float diffusion1, float diffusion2) noexcept;

        void clear() noexcept;
        void flush() noexcept;
    };

    void setLengths (double rate) noexcept;

    // The stages of render.
    void wander (int count, int* offsets, float* etas) noexcept;
    float diffuseInput (unsigned counter, float x, const Lengths& len, int preDelayLength) noexcept;
    template <typename First, typename Second>
    static float tapSum (First& first, Second& second, const std::array<int, 7>& taps, unsigned counter) noexcept;

    int predelaySamples = 0;
    int modExcursion = 0;
    float decay = 0.95f;
    float decayDiffusion1 = 0.75f, decayDiffusion2 = 0.75f;
    float inputDiffusion1 = 0.85f, inputDiffusion2 = 0.725f;
    float bandwidth = 0.99f;
    float damping = 0.35f;
    float effect = 0.2f;
    int lfoCounter = 0;
    unsigned writeCounter = ~0u;   // counts down one per sample; see Line
    const std::vector<float>* sineTable = nullptr;   // for sineTableRate; set by prepare
    double sineTableRate = 0.0;
    Lengths lengths;

    Line<131072> preDelay;
    Line<2048> diffuser1;
    Line<1024> diffuser2;
    Line<4096> diffuser3;
    Line<4096> diffuser4;
    TankHalf<16384> leftHalf;
    TankHalf<32768> rightHalf;

    float bandwidthState = 0.0f;
};
