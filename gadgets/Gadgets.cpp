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

void Gadgets::setParameters (double prm1, double prm2, double prm3, double prm4, int impulseIndex)
{
    controlValues[0] = (float) prm1;
    controlValues[1] = (float) prm2;
    controlValues[2] = (float) prm3;
    controlValues[3] = (float) prm4;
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
