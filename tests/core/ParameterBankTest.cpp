/*
 * Checks the processor's forty parameters through ParameterBank: their texts, host names and XML
 * names, which kinds are automatable or meta, the slot and kind index arithmetic, how the algo
 * value picks a gadget and brings back its controls, the controller map, and swapping two slots.
 * Each test builds a fresh processor or bank, so no state carries over between them.
 */
#include "core/FretwerkAudioProcessor.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

TEST (ParameterBank, DefaultTextsAndNames)
{
    // Defaults as shown: input 0 dB, output 0 dB, algo 0, a control 0.5, slot 1 on (index 9 shows
    // 1.0) and slot 2 off (index 19 shows 0.0). Host names count slots from 1, XML names from 0.
    FretwerkAudioProcessor p;
    EXPECT_EQ (p.getParameterText (0), juce::String ("0.0 dB"));
    EXPECT_EQ (p.getParameterText (1), juce::String ("0.0 dB"));
    EXPECT_EQ (p.getParameterText (2), juce::String ("0.0 "));
    EXPECT_EQ (p.getParameterText (3), juce::String ("0.5 "));
    EXPECT_EQ (p.getParameterText (9), juce::String ("1.0 "));
    EXPECT_EQ (p.getParameterText (19), juce::String ("0.0 "));

    EXPECT_EQ (p.getParameterName (0), juce::String ("INPUT-SLOT1"));
    EXPECT_EQ (p.getParameterName (19), juce::String ("ENABLED-SLOT2"));
    EXPECT_EQ (p.getParameterName (37), juce::String ("IMPULSE-SLOT4"));
    EXPECT_EQ (p.parameters.getXmlName (2), juce::String ("INDXALGO0"));
    EXPECT_EQ (p.parameters.getXmlName (13), juce::String ("PRM11"));
    EXPECT_EQ (p.parameters.getXmlName (37), juce::String ("INDXCOMB3"));
    EXPECT_EQ (p.parameters.getXmlName (39), juce::String ("ENABLED3"));
    EXPECT_EQ (p.getNumParameters(), 40);
}

TEST (ParameterBank, FlagsPerKind)
{
    FretwerkAudioProcessor p;
    for (int i = 0; i < 40; ++i)
    {
        // Kind 9 is the enabled switch, which hosts may not automate; kinds 2 to 7 (algo, the four
        // controls and impulse) are flagged as meta parameters.
        const int kind = i % 10;
        EXPECT_EQ (p.isParameterAutomatable (i), kind != 9) << i;
        EXPECT_EQ (p.isMetaParameter (i), kind >= 2 && kind <= 7) << i;
    }
}

// The parameter order every host and stored state knows: ten per slot, in kind order.
struct IndexCase { int slot; int kind; int index; };
class ParameterIndexes : public ::testing::TestWithParam<IndexCase> {};

TEST_P (ParameterIndexes, SlotAndKindMakeTheIndexAndBack)
{
    const auto c = GetParam();
    // The index is slot * 10 + kind, e.g. slot 3 enabled gives 30 + 9 = 39; the controls start at
    // kind 3, so control 3 of slot 2 is 20 + 6 = 26.
    EXPECT_EQ (ParameterBank::indexOf (c.slot, c.kind), c.index);
    EXPECT_EQ (ParameterBank::slotOf (c.index), c.slot);
    EXPECT_EQ (ParameterBank::kindOf (c.index), c.kind);
}

INSTANTIATE_TEST_SUITE_P (Cases, ParameterIndexes, ::testing::Values (
    IndexCase { 0, ParameterBank::input, 0 },
    IndexCase { 1, ParameterBank::controlKind (0), 13 },    // PRM11
    IndexCase { 2, ParameterBank::controlKind (3), 26 },    // the fourth control is PRM4
    IndexCase { 3, ParameterBank::impulse, 37 },
    IndexCase { 3, ParameterBank::enabled, 39 }));

struct TextCase { int index; float normalised; const char* text; };
class ParameterTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P (ParameterTexts, OneDecimalHalfAwayFromZero)
{
    FretwerkAudioProcessor p;
    // Writes the normalised value straight into the bank, past setParameter, so only the
    // formatting is under test.
    p.parameters.values[(size_t) GetParam().index] = GetParam().normalised;
    EXPECT_EQ (p.getParameterText (GetParam().index), juce::String (GetParam().text));
}

INSTANTIATE_TEST_SUITE_P (Cases, ParameterTexts, ::testing::Values (
    TextCase { 1, 0.0f, "-40.0 dB" },
    TextCase { 1, 1.0f, "40.0 dB" },
    TextCase { 1, 0.34375f, "-12.5 dB" },           // exactly -12.5
    TextCase { 1, 0.4999f, "-0.0 dB" },              // -0.008 dB keeps its sign
    TextCase { 0, 1.0f, "20.0 dB" },
    TextCase { 0, 0.0125f, "0.3 dB" },               // 0.25 rounds away from zero
    TextCase { 2, 0.5f, "6.0 " },
    TextCase { 7, 1.0f, "7.0 " },
    TextCase { 8, 0.5f, "1.0 " },
    TextCase { 8, 0.49f, "0.0 " },
    TextCase { 3, 0.25f, "0.3 " },
    TextCase { 3, -0.25f, "-0.3 " }));

struct AlgoCase { float normalised; int expectedIndex; };
class AlgoSelection : public ::testing::TestWithParam<AlgoCase> {};

TEST_P (AlgoSelection, NormalisedValueSelectsGadget)
{
    FretwerkAudioProcessor p;
    // Index 2 is the algo parameter of slot 0, and setParameter selects the gadget at once.
    p.setParameter (2, GetParam().normalised);
    EXPECT_EQ (p.slots[0].currentIndex.load(), GetParam().expectedIndex);
}

// 0.5 * 13 = 6.5 selects 6 while 64/127 * 13, about 6.55, selects 7, so the tie does not go up;
// values outside 0..1, above or below, fall back to gadget 0.
INSTANTIATE_TEST_SUITE_P (Ties, AlgoSelection, ::testing::Values (
    AlgoCase { 1.0f, 13 }, AlgoCase { 0.5f, 6 }, AlgoCase { 0.54f, 7 }, AlgoCase { 64.0f / 127.0f, 7 },
    AlgoCase { 2.0f, 0 }, AlgoCase { -0.1f, 0 }));

TEST (ParameterBank, AlgoSwitchBringsBackEachGadgetsControls)
{
    FretwerkAudioProcessor p;
    p.setParameter (3, 0.9f);                            // Rureroveza's Delay
    EXPECT_FLOAT_EQ (p.slots[0].getGadget (0).controlValues[0].load(), 0.9f);

    p.setParameter (2, 1.0f / 13.0f);                    // Zuzeza
    EXPECT_EQ (p.slots[0].getCurrentGadget().name, juce::String ("Zuzeza"));
    // After the switch, parameters 3 to 6 show the new gadget's stored controls, here its own
    // defaults, not the 0.9 left by the previous gadget.
    EXPECT_FLOAT_EQ (p.getParameter (3), 0.5f);
    EXPECT_FLOAT_EQ (p.getParameter (5), 0.7f);          // Zuzeza's own Release default

    p.setParameter (2, 0.0f);                            // back to Rureroveza
    // Each gadget keeps its own control values, so switching back restores the 0.9.
    EXPECT_FLOAT_EQ (p.getParameter (3), 0.9f);
}

TEST (ParameterBank, ControllerMap)
{
    ParameterBank bank;
    // -1 means no parameter listens to that controller.
    EXPECT_EQ (bank.findParameterForController (7), -1);
    bank.setControllerAssignment (12, 7);
    bank.setControllerAssignment (5, 7);
    EXPECT_EQ (bank.findParameterForController (7), 5);   // duplicates resolve to the lowest index
    // removeController clears every parameter assigned to the controller, not only the one
    // findParameterForController returned.
    bank.removeController (7);
    EXPECT_EQ (bank.getControllerAssignment (12), -1);
    EXPECT_EQ (bank.getControllerAssignment (5), -1);
}

TEST (ParameterBank, SwapSlotsExchangesValuesButNotControllers)
{
    FretwerkAudioProcessor p;
    // 0.25 on the input of slot 0 is 0.25 * 20 = 5 dB, checked after the swap as the linear gain
    // 10^(5/20) of slot 1.
    p.setParameter (0, 0.25f);
    // 3/13 picks gadget 3 for slot 1, whose first control, index 13, then becomes 0.8.
    p.setParameter (12, 3.0f / 13.0f);
    p.setParameter (13, 0.8f);
    p.parameters.setControllerAssignment (0, 20);
    p.parameters.setControllerAssignment (11, 21);

    // All ten values of each slot move with the gadget choice and its controls, so the enabled
    // flags swap too; controller assignments stay with the parameter index.
    p.swapSlots (0, 1);

    EXPECT_FLOAT_EQ (p.getParameter (9), 0.0f);
    EXPECT_FLOAT_EQ (p.getParameter (19), 1.0f);
    EXPECT_FLOAT_EQ (p.getParameter (10), 0.25f);
    EXPECT_FLOAT_EQ (p.getParameter (0), 0.0f);
    EXPECT_EQ (p.slots[0].currentIndex.load(), 3);
    EXPECT_EQ (p.slots[1].currentIndex.load(), 0);
    EXPECT_FLOAT_EQ (p.slots[0].getCurrentGadget().controlValues[0].load(), 0.8f);
    EXPECT_FLOAT_EQ (p.inputGain[1].load(), std::pow (10.0f, 5.0f / 20.0f));
    EXPECT_EQ (p.parameters.getControllerAssignment (0), 20);
    EXPECT_EQ (p.parameters.getControllerAssignment (11), 21);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
