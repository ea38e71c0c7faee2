#pragma once

// One channel of the HOT tube section: a triode-like stage with a cathode that integrates
// the current, grid conduction on positive swings, and a 30 Hz coupling high-pass.
class TubeStage
{
public:
    TubeStage();

    void setDrive (float driveDb);
    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        feedbackValid = false;
    }
    void reset();
    void process (float* samples, int numSamples);

    // Both channels of the section in one pass, each with exactly the arithmetic of
    // process(); the slot uses this.
    static void processPair (TubeStage& leftStage, TubeStage& rightStage, float* left, float* right, int numSamples);

    float drive = 10.0f;
    float preGain = 1.0f;
    float postGain = 1.0f;
    double sampleRate = 44100.0;

    // Quiescent values at 44.1 kHz with no input: starting from them switching HOT on or
    // resetting makes no thump.
    static constexpr float restCathodeVoltage = 1.1655266f;
    static constexpr float restPlateCurrent = 0.001165505f;
    static constexpr float restGridCurrent = 0.0f;
    static constexpr float restCouplingState = -183.0605f;

    float cathodeVoltage = restCathodeVoltage;
    float plateCurrent = restPlateCurrent;
    float gridCurrent = restGridCurrent;
    float couplingState = restCouplingState;

    // The cathode's step for the next sample, carried from one block to the next in the
    // parts the block loop works with (its value is the current sum times the rate-dependent
    // step size), so that a sample comes out the same however the host splits the blocks.
    // Until a block has run after reset or prepare, it is worked out from the currents.
    float feedbackBase = 0.0f, feedbackGrid = 0.0f, feedbackGridTop = 0.0f, feedbackSwing = 0.0f;
    bool feedbackValid = false;

    // The gains and the coupling filter's tangent are worked out again only when the drive or
    // the sample rate has changed since they were last computed: the same values without a
    // power and a tangent per block and channel.
    float appliedDrive = 0.0f;
    double couplingRate = 0.0;
    float couplingTangent = 0.0f;
};
