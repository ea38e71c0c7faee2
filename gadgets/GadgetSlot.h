#pragma once

#include "Gadgets.h"
#include "TubeStage.h"

#include <array>
#include <memory>

// One chain position: owns one instance of every gadget, knows which one is selected,
// and owns the two channels of the HOT tube section.
class GadgetSlot
{
public:
    static constexpr int numGadgets = 14;

    GadgetSlot();
    ~GadgetSlot();

    void prepare (double newSampleRate, int newBlockSize);
    void reset();
    void select (int index);
    Gadgets& getCurrentGadget() const        { return *gadgets[(size_t) currentIndex.load()]; }
    Gadgets& getGadget (int i) const         { return *gadgets[(size_t) i]; }
    int getNumGadgets() const                { return numGadgets; }
    void process (float* left, float* right, int numSamples, float tempoBpm, bool hot);

    // After an output that was not finite: the gadget that produced it and both tube stages
    // start again from rest. Audio thread; allocates nothing.
    void recoverFromFault();

    std::array<std::unique_ptr<Gadgets>, numGadgets> gadgets;
    Gadgets* lastProcessed = nullptr;
    Relaxed<int> currentIndex { 0 };
    bool prepared = false;
    double sampleRate = 44100.0;
    int blockSize = 0;
    std::array<TubeStage, 2> tubeStages;
};
