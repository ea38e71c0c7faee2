#include "gadgets/GadgetSlot.h"
#include "support/GadgetHarness.h"

#include <gtest/gtest.h>

// The lowest and highest host rates a gadget meets: filters designed for a fixed frequency
// must stay stable when that frequency lies beyond the Nyquist frequency (the recorder's
// 14 kHz peak once filled it with NaN at 8 and 22.05 kHz), and delay lines must hold their
// longest delays at 384 kHz. The sweep's input goes to ten times full scale; the comb, the
// picking delay and the formant filter ring beyond 100 at 8 kHz with that, so they are held
// to finite output there (the torture matrix bounds them at full-scale input).
namespace
{
struct RateCase { int gadget; double rate; };
class ExtremeRates : public ::testing::TestWithParam<RateCase> {};
} // namespace

TEST_P (ExtremeRates, EveryControlCornerStaysFiniteAndBounded)
{
    using namespace gadgettest;
    GadgetSlot slot;
    auto& g = slot.getGadget (GetParam().gadget);
    const bool mayRing = GetParam().rate <= 22050.0
                         && (GetParam().gadget == 0 || GetParam().gadget == 6 || GetParam().gadget == 10);
    expectSafeSweep (g, GetParam().rate, harshNoise(),
                     Sweep (controlCorners (g.numControls), { 1, 64, 4096 }, mayRing ? noLimit : 100.0f));
}

INSTANTIATE_TEST_SUITE_P (EveryGadget, ExtremeRates, ::testing::ValuesIn ([] {
    std::vector<RateCase> cases;
    for (int g = 0; g < GadgetSlot::numGadgets; ++g)
        for (double rate : { 8000.0, 22050.0, 384000.0 })
            cases.push_back ({ g, rate });
    return cases;
}()));
