#pragma once

#include "gadgets/dsp/Relaxed.h"

// Level analysis for the meters: the audio thread follows the peak of a channel, the
// message thread turns the follower's state into decibels when the display asks.
class AbstractVuMeterDSP
{
public:
    virtual ~AbstractVuMeterDSP() = default;
    virtual void prepare (double newSampleRate)   { sampleRate = (float) newSampleRate; }
    virtual void reset() = 0;
    virtual void computeLevels() = 0;
    virtual void process (const float* samples, int numSamples) = 0;

    float getLevelDb() const noexcept { return levelDb; }

    Relaxed<float> levelDb { -200.0f };
    Relaxed<bool> prepared { false };
    float sampleRate = 44100.0f;
    float floorDb = -40.0f;
};

// Peak follower with an instant attack and a 50 Hz one-pole release (about 3.2 ms).
class SimpleVuMeter final : public AbstractVuMeterDSP
{
public:
    void prepare (double newSampleRate) override;
    void reset() override;
    void computeLevels() override;
    void process (const float* samples, int numSamples) override;

    float peakAttack = 0.0f;
    float peakRelease = 0.0f;
    Relaxed<float> peakEnvelope { 0.0f };
};
