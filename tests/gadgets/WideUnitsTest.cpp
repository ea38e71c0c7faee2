#include "gadgets/GadgetSlot.h"
#include "gadgets/dsp/simd/WideUnits.h"
#include "support/GadgetHarness.h"
#include "support/RepeatableGadgets.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace gadgettest;

namespace
{
// Puts the wide loops back however a test ends.
struct WideUnitsRestored
{
    ~WideUnitsRestored() { dsp::allowWideUnits (true); }
};

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

// The loops built for wider float units must give what the plain build gives, sample for
// sample and bit for bit: a pedal may not sound different on another processor. Two slots
// play the same note side by side, block by block, one with the wide loops and one without,
// through every pedal at every corner of its controls, the tube stage on.
TEST (WideUnits, EveryPedalAndTheTubeGiveTheSameBitsEitherWay)
{
    dsp::allowWideUnits (true);
    if (! dsp::wideUnits())
        GTEST_SKIP() << "this processor runs the plain loops only";

    WideUnitsRestored restore;
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    GadgetSlot wide, plain;
    const auto note = swellingNote (rate, 12000);

    for (int g = 0; g < GadgetSlot::numGadgets; ++g)
    {
        for (const auto& c : controlCorners (wide.getGadget (g).numControls))
        {
            for (auto* slot : { &wide, &plain })
            {
                slot->select (g);
                slot->getGadget (g).setParameters (c[0], c[1], c[2], c[3], 1);
                slot->prepare (rate, block);
                seedRandomDraws (slot->getGadget (g), 42);   // both slots draw the same hiss and angles
                slot->reset();
                ASSERT_TRUE (testwait::waitFor ([&] { return slot->getGadget (g).impulsesReady(); })) << g;
            }

            auto a = note, b = note;
            for (int start = 0; start < a.size(); start += block)
            {
                const int n = std::min (block, a.size() - start);
                dsp::allowWideUnits (true);
                wide.process (a.left.data() + start, a.right.data() + start, n, 120.0f, true);
                dsp::allowWideUnits (false);
                plain.process (b.left.data() + start, b.right.data() + start, n, 120.0f, true);
            }
            const auto where = ::testing::Message() << "pedal " << g << ", controls " << c[0] << " " << c[1] << " "
                                                    << c[2] << " " << c[3];
            ASSERT_TRUE (allFinite (a)) << where;
            ASSERT_GT (peak (a), 0.0f) << where;
            ASSERT_TRUE (sameBits (a.left, b.left) && sameBits (a.right, b.right))
                << where << ": differ by up to " << maxDifference (a, b);
        }
    }
}
