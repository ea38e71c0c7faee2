#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A host transport that reports a fixed tempo, or no position at all.
class FakePlayHead final : public juce::AudioPlayHead
{
public:
    explicit FakePlayHead (std::optional<double> bpmToReport, bool hasPosition = true)
        : bpm (bpmToReport), positionAvailable (hasPosition) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! positionAvailable)
            return {};
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }

private:
    std::optional<double> bpm;
    bool positionAvailable;
};
