#include "Gadgets.h"


Gadgets::Gadgets (const char* gadgetName, int picture, int controls,
                  std::array<const char*, 4> labels, std::array<float, 4> defaults)
    : name (gadgetName), pictureIndex (picture), numControls (controls)
{
    for (size_t i = 0; i < 4; ++i)
    {
        controlLabels[i] = labels[i];
        controlValues[i] = defaults[i];
    }
}

namespace
{
// A host may send anything, NaN included. The gadgets turn their controls into delay lengths,
// shift counts and table positions, so they only ever see the range the knobs have; NaN
// counts as the knob's lowest position.
float controlInRange (double v) noexcept
{
    return v >= 0.0 ? (v <= 1.0 ? (float) v : 1.0f) : 0.0f;
}
} // namespace

void Gadgets::setParameters (double prm1, double prm2, double prm3, double prm4, int impulseIndex)
{
    controlValues[0] = controlInRange (prm1);
    controlValues[1] = controlInRange (prm2);
    controlValues[2] = controlInRange (prm3);
    controlValues[3] = controlInRange (prm4);
    requestedImpulse = impulseIndex;
    needsUpdate = true;
    ready = true;
}

void Gadgets::prepare (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    needsUpdate = true;
    ready = true;
}

void Gadgets::process (float* left, float* right, int numSamples, float tempoBpm)
{
    renderOnBestUnits (left, right, numSamples, tempoBpm);
}
