/*
 * Hosts all fourteen gadgets of one chain position and routes each block to the selected one.
 * Until prepare has run, process returns at once and leaves the buffers untouched. select only
 * stores an index, and process picks it up at its next block, resetting a gadget the first time it
 * runs after a switch. The tube pair runs after the gadget, only when hot is set.
 */
#include "GadgetSlot.h"

#include "GadgetN01.h"
#include "GadgetN02.h"
#include "GadgetN03.h"
#include "GadgetN04.h"
#include "GadgetN05.h"
#include "GadgetN06.h"
#include "GadgetN07.h"
#include "GadgetN08.h"
#include "GadgetN09.h"
#include "GadgetN10.h"
#include "GadgetN11.h"
#include "GadgetN12.h"
#include "GadgetN13.h"
#include "GadgetN14.h"

GadgetSlot::GadgetSlot()
{
    // The order is the ALGO index the host sees, and stored projects depend on it.
    gadgets[0] = std::make_unique<GadgetN06>();
    gadgets[1] = std::make_unique<GadgetN09>();
    gadgets[2] = std::make_unique<GadgetN05>();
    gadgets[3] = std::make_unique<GadgetN10>();
    gadgets[4] = std::make_unique<GadgetN11>();
    gadgets[5] = std::make_unique<GadgetN02>();
    gadgets[6] = std::make_unique<GadgetN01>();
    gadgets[7] = std::make_unique<GadgetN04>();
    gadgets[8] = std::make_unique<GadgetN08>();
    gadgets[9] = std::make_unique<GadgetN03>();
    gadgets[10] = std::make_unique<GadgetN07>();
    gadgets[11] = std::make_unique<GadgetN12>();
    gadgets[12] = std::make_unique<GadgetN13>();
    gadgets[13] = std::make_unique<GadgetN14>();

    // Starting with gadget 0 as the last one processed means a first block on index 0 does not
    // reset it again, since prepare has already reset every gadget.
    lastProcessed = gadgets[0].get();
    for (auto& stage : tubeStages)
        stage.setDrive (10.0f);
}

GadgetSlot::~GadgetSlot()
{
    for (auto i = gadgets.size(); i > 0; --i)
        gadgets[i - 1].reset();
}

void GadgetSlot::prepare (double newSampleRate, int newBlockSize)
{
    for (auto& g : gadgets)
        g->prepare (newSampleRate, newBlockSize);

    for (auto& stage : tubeStages)
    {
        stage.reset();
        stage.prepare (newSampleRate);
    }

    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    // The gadgets reset after their prepare, so each starts from rest at the new rate; prepared is
    // raised only after that.
    reset();
    prepared = true;
}

void GadgetSlot::reset()
{
    for (auto& g : gadgets)
        g->reset();
    for (auto& stage : tubeStages)
        stage.reset();
}

void GadgetSlot::select (int index)
{
    // Any index outside 0 to 13 falls back to 0: select (14) or select (-1) both pick the first
    // gadget.
    currentIndex = (index >= 0 && index < numGadgets) ? index : 0;
}

void GadgetSlot::process (float* left, float* right, int numSamples, float tempoBpm, bool hot)
{
    if (! prepared)
        return;

    auto* g = gadgets[(size_t) currentIndex.load()].get();
    if (g != lastProcessed)
    {
        // A gadget always starts clean when it takes over; the previous one simply stops.
        lastProcessed = g;
        g->reset();
    }

    g->process (left, right, numSamples, tempoBpm);

    if (hot)
        TubeStage::processPair (tubeStages[0], tubeStages[1], left, right, numSamples);
}

void GadgetSlot::recoverFromFault()
{
    if (lastProcessed != nullptr)
        lastProcessed->reset();
    for (auto& stage : tubeStages)
        stage.reset();
}
