/*
 * Tests the processor's state chunk. getStateInformation writes a binary block around a Fretwerk
 * XML element holding NumParameters, forty parameter values and forty controller assignments, and
 * setStateInformation reads such a block back. ChunkFixture gives the processor a PresetManager
 * rooted in a temporary Presets folder. Its save, restore, wrap and savedXml helpers convert
 * between processor state, blocks and XML, so tests can edit saved XML and restore it. The cases
 * check the exact default bytes and attribute order, number text, bit-exact round trips, missing,
 * miscounted, out-of-range or unreadable data, and that only presets inside the library load.
 */
#include "core/FretwerkAudioProcessor.h"
#include "core/ParameterXml.h"
#include "support/TempFolder.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstring>

// Turns off deprecation warnings up to the matching END macro at the end of the file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Ten attribute names per group of parameters: index i takes prefixes[i % 10] plus the group
// number i / 10, so index 3 is PRM10 and index 13 is INDXALGO1.
const char* const prefixes[] = { "INPUT", "OUTPUT", "INDXALGO", "PRM1", "PRM2", "PRM3", "PRM4", "INDXCOMB", "HOT", "ENABLED" };

juce::String attributeName (int index) { return juce::String (prefixes[index % 10]) + juce::String (index / 10); }

// A processor whose preset library lives in a temporary folder.
struct ChunkFixture : public ::testing::Test
{
    ChunkFixture()
    {
        root = temp.folder.getChildFile ("Presets");
        // Replaces the processor's preset manager with one whose library is the temporary folder,
        // so no test reads or writes presets anywhere else.
        processor.presetManager = std::make_unique<PresetManager> (&processor.parameters, root);
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (const juce::MemoryBlock& block) { processor.setStateInformation (block.getData(), (int) block.getSize()); }

    // Frames XML with JUCE's binary wrapper, so XML edited after savedXml can be passed to
    // restore.
    static juce::MemoryBlock wrap (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    std::unique_ptr<juce::XmlElement> savedXml() { auto b = save(); return juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) b.getSize()); }

    TempFolder temp;
    juce::File root;
    // Declared after temp, so the processor is destroyed before the folder holding its preset
    // library.
    FretwerkAudioProcessor processor;
};

struct ChangeCounter : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

// The expected block is built by hand: four header bytes, the UTF-8 length of the text as a
// little-endian 32-bit number, the text, then one zero byte.
TEST_F (ChunkFixture, DefaultChunkIsByteExact)
{
    juce::String text ("<Fretwerk NumParameters=\"40\"");
    // Defaults for the first nine prefixes. ENABLED is handled apart because only group 0 starts
    // enabled.
    const char* const defaults[] = { "0", "0.5", "0", "0.5", "0.5", "0.5", "0.5", "0", "0" };
    for (int i = 0; i < 40; ++i)
        text << " " << attributeName (i) << "=\"" << (i % 10 == 9 ? (i == 9 ? "1" : "0") : defaults[i % 10]) << "\"";
    for (int i = 0; i < 40; ++i)
        text << " " << attributeName (i) << "CC=\"-1\"";
    text << "/>";

    juce::MemoryBlock expected;
    const juce::uint8 header[] = { 0x56, 0x43, 0x32, 0x21 };
    expected.append (header, 4);
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();
    // Little-endian: a length of 0x0A1B gives the bytes 0x1B, 0x0A, 0, 0.
    const juce::uint8 lengthBytes[] = { (juce::uint8) length, (juce::uint8) (length >> 8), (juce::uint8) (length >> 16), (juce::uint8) (length >> 24) };
    expected.append (lengthBytes, 4);
    expected.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The terminating zero byte is part of the block but is not counted in the length field.
    expected.append ("", 1);

    const auto chunk = save();
    EXPECT_EQ (chunk.getSize(), expected.getSize());
    EXPECT_TRUE (chunk == expected) << chunk.toString();
}

TEST_F (ChunkFixture, DefaultChunkAttributesInOrder)
{
    const auto xml = savedXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("Fretwerk"));
    // 81 attributes: NumParameters, then the forty values, then the forty CC assignments, each run
    // in index order.
    ASSERT_EQ (xml->getNumAttributes(), 81);
    EXPECT_EQ (xml->getAttributeName (0), juce::String ("NumParameters"));
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ (xml->getAttributeName (1 + i), attributeName (i));
        EXPECT_EQ (xml->getAttributeName (41 + i), attributeName (i) + "CC");
        EXPECT_EQ (xml->getAttributeValue (41 + i), juce::String ("-1"));
    }
    const std::pair<const char*, const char*> expected[] = {
        { "NumParameters", "40" }, { "INPUT0", "0" }, { "OUTPUT0", "0.5" }, { "INDXALGO0", "0" }, { "PRM10", "0.5" },
        { "INDXCOMB0", "0" }, { "HOT0", "0" }, { "ENABLED0", "1" }, { "ENABLED1", "0" }
    };
    for (auto [name, value] : expected)
        EXPECT_EQ (xml->getStringAttribute (name), juce::String (value)) << name;
    // No preset has been loaded, so neither preset attribute is written.
    EXPECT_FALSE (xml->hasAttribute ("PresetFolder"));
    EXPECT_FALSE (xml->hasAttribute ("PresetFilename"));
}

//======================================================================================
struct NumberCase { double value; const char* text; };

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P (NumberFormat, TwentySignificantDigits)
{
    EXPECT_EQ (ParameterXml::formatNumber (GetParam().value), juce::String (GetParam().text));
}

INSTANTIATE_TEST_SUITE_P (Values, NumberFormat, ::testing::Values (
    NumberCase { 0.0, "0" }, NumberCase { 0.5, "0.5" }, NumberCase { 1.0, "1" },
    NumberCase { (double) 0.7f, "0.69999998807907104492" },
    NumberCase { (double) 0.00001f, "9.9999997473787516356e-06" },
    NumberCase { (double) (1.0f / 3.0f), "0.3333333432674407959" },
    NumberCase { 1.0e20, "1e+20" }, NumberCase { -2.5, "-2.5" }, NumberCase { 0.000244140625, "0.000244140625" },
    NumberCase { 0.00000762939453125, "7.62939453125e-06" }));

TEST_F (ChunkFixture, NumbersInTheChunkUseTheSameForm)
{
    // Values are written directly: index 3 is PRM10 and index 10 is INPUT1, the names the
    // assertions read.
    processor.parameters.values[3] = 0.7f;
    processor.parameters.values[10] = 0.00001f;
    processor.setParameter (12, 1.0f);   // ALGO of slot 2: written as the index 13
    const auto xml = savedXml();
    EXPECT_EQ (xml->getStringAttribute ("PRM10"), juce::String ("0.69999998807907104492"));
    EXPECT_EQ (xml->getStringAttribute ("INPUT1"), juce::String ("9.9999997473787516356e-06"));
    // The algorithm index is stored in plain form. 13 is the top of the 0 to 13 range that
    // SaveAndRestoreIsBitExact draws from.
    EXPECT_EQ (xml->getStringAttribute ("INDXALGO1"), juce::String ("13"));
}

TEST_F (ChunkFixture, SaveAndRestoreIsBitExact)
{
    // A fixed seed keeps the random values the same on every run.
    juce::Random random (42);
    auto& bank = processor.parameters;
    for (int i = 0; i < 40; ++i)
    {
        // Group position 2 is INDXALGO, an integer index set in plain form. The other parameters
        // get raw floats scaled by 10^0 down to 10^-7, which also exercises the exponent form of
        // the number text.
        if (i % 10 == 2)
            bank.setPlainValue (i, (float) random.nextInt (14));
        else
            bank.values[(size_t) i] = random.nextFloat() * std::pow (10.0f, (float) -random.nextInt (8));
        // nextInt (129) - 1 gives controller numbers from -1 to 127.
        bank.setControllerAssignment (i, random.nextInt (129) - 1);
    }
    const auto chunk = save();

    FretwerkAudioProcessor other;
    // A second processor sharing the same library reads the chunk.
    other.presetManager = std::make_unique<PresetManager> (&other.parameters, root);
    other.setStateInformation (chunk.getData(), (int) chunk.getSize());

    for (int i = 0; i < 40; ++i)
    {
        const float a = bank.values[(size_t) i], b = other.parameters.values[(size_t) i];
        // memcmp compares bit patterns, which is stricter than ==: text that lost even the last
        // bit would fail.
        EXPECT_EQ (std::memcmp (&a, &b, sizeof (float)), 0) << attributeName (i) << " " << a << " " << b;
        EXPECT_EQ (other.parameters.getControllerAssignment (i), bank.getControllerAssignment (i));
    }
}

TEST_F (ChunkFixture, MissingControllerAttributeMeansControllerZero)
{
    auto xml = savedXml();
    // PRM21CC is index 14 (prefix PRM2, group 1) and PRM10CC is index 3. Index 15, PRM31CC, is
    // left alone and keeps its -1.
    xml->removeAttribute ("PRM21CC");
    xml->setAttribute ("PRM10CC", "7");
    restore (wrap (*xml));
    EXPECT_EQ (processor.parameters.getControllerAssignment (14), 0);
    EXPECT_EQ (processor.parameters.getControllerAssignment (3), 7);
    EXPECT_EQ (processor.parameters.getControllerAssignment (15), -1);
}

TEST_F (ChunkFixture, WrongParameterCountLeavesValuesToThePreset)
{
    auto xml = savedXml();
    // 39 does not match the forty parameters, so the chunk's values and CC assignments are
    // ignored, edited ones included.
    xml->setAttribute ("NumParameters", "39");
    xml->setAttribute ("PRM10", "0.125");
    xml->setAttribute ("PRM10CC", "9");
    processor.parameters.values[3] = 0.75f;   // no preset named: the default decides
    restore (wrap (*xml));
    // The 0.75 set before the restore gives way to the default 0.5, and the edited CC 9 gives way
    // to -1.
    EXPECT_EQ (processor.parameters.values[3].load(), 0.5f);
    EXPECT_EQ (processor.parameters.getControllerAssignment (3), -1);
}

TEST_F (ChunkFixture, OutOfRangeIndexesAreKeptButNeverUsed)
{
    // Values no slot can use are written in: algorithm index 99, the largest int for INDXALGO1,
    // and small or negative INDXCOMB values.
    auto xml = savedXml();
    xml->setAttribute ("INDXALGO0", "99");
    xml->setAttribute ("INDXCOMB0", "5");       // plain 35
    xml->setAttribute ("INDXALGO1", "2147483647");
    xml->setAttribute ("INDXCOMB1", "-3");
    xml->setAttribute ("ENABLED1", "1");
    restore (wrap (*xml));

    // The plain value is kept as given and saved back unchanged. Still, neither slot moves away
    // from index 0, and neither requests an impulse.
    EXPECT_EQ (processor.parameters.getPlainValue (2), 99.0f);
    EXPECT_EQ (processor.slots[0].currentIndex.load(), 0);
    EXPECT_EQ (processor.slots[1].currentIndex.load(), 0);
    EXPECT_EQ (processor.slots[0].getCurrentGadget().requestedImpulse.load(), 0);
    EXPECT_EQ (processor.slots[1].getCurrentGadget().requestedImpulse.load(), 0);
    EXPECT_EQ (savedXml()->getStringAttribute ("INDXALGO0"), juce::String ("99"));

    // Index 7 is INDXCOMB0; an out-of-range value set this way also requests no impulse.
    processor.setParameter (7, 3.0f);
    EXPECT_EQ (processor.slots[0].getCurrentGadget().requestedImpulse.load(), 0);

    // One silent block is run with these stored values; the test only needs processing to return.
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

//======================================================================================
struct UnreadableCase { const char* name; std::vector<juce::uint8> bytes; };

class UnreadableChunk : public ::testing::TestWithParam<UnreadableCase> {};

// A chunk that cannot be read leaves every stored value and CC assignment as it was. The stored
// values are applied again, MIDI learn is cancelled and one change is broadcast.
TEST_P (UnreadableChunk, ChangesNoValueButReappliesAndBroadcasts)
{
    // Change broadcasts go through the message queue, which needs JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI messageManager;
    TempFolder temp;
    FretwerkAudioProcessor p;
    p.presetManager = std::make_unique<PresetManager> (&p.parameters, temp.folder);
    ChangeCounter listener;
    p.addChangeListener (&listener);

    p.parameters.values[0] = 1.0f;    // stored without being applied: +20 dB waits for a re-apply
    p.parameters.values[5] = 0.25f;
    // CC 11 on index 4 and a pending learn on index 6 show which state survives and which is
    // cleared.
    p.parameters.setControllerAssignment (4, 11);
    p.midiLearnIndex = 6;

    const auto& bytes = GetParam().bytes;
    p.setStateInformation (bytes.data(), (int) bytes.size());
    // Delivers the queued broadcast now so the listener count can be checked.
    p.dispatchPendingMessages();

    EXPECT_EQ (p.parameters.values[0].load(), 1.0f);
    EXPECT_EQ (p.parameters.values[5].load(), 0.25f);
    EXPECT_EQ (p.parameters.getControllerAssignment (4), 11);
    // Value 1.0 applied to input 0 gives a linear gain of 10.
    EXPECT_FLOAT_EQ (p.inputGain[0].load(), 10.0f);
    EXPECT_EQ (p.midiLearnIndex.load(), -1);
    EXPECT_EQ (listener.count, 1);
    p.removeChangeListener (&listener);
}

// EightBytes declares a 16-byte text but ends after the length field. WrongMagic changes the first
// header byte, and NotXml frames four bytes that are not XML.
INSTANTIATE_TEST_SUITE_P (Chunks, UnreadableChunk, ::testing::Values (
    UnreadableCase { "EightBytes", { 0x56, 0x43, 0x32, 0x21, 0x10, 0, 0, 0 } },
    UnreadableCase { "WrongMagic", { 0x57, 0x43, 0x32, 0x21, 4, 0, 0, 0, '<', 'a', '/', '>', 0 } },
    UnreadableCase { "NotXml", { 0x56, 0x43, 0x32, 0x21, 4, 0, 0, 0, 'a', 'b', 'c', 'd', 0 } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//======================================================================================
// The preset reference: only files of the library are ever loaded.
struct PresetReferenceCase { const char* name; const char* folder; const char* file; bool loads; };

// Fixture and parameter combined: each case gets the temporary library plus a folder and file name
// to put in the chunk.
class PresetReference : public ChunkFixture, public ::testing::WithParamInterface<PresetReferenceCase> {};

TEST_P (PresetReference, LoadsOnlyPresetsInsideTheLibrary)
{
    // The only preset in the library; its PRM10 is 0.25.
    const juce::String inside ("<Gadgets NumParameters=\"40\" PRM10=\"0.25\"/>");
    temp.write ("Presets/Guitar/Clean.pmt", inside);
    // Files that a crafted name could reach outside the library.
    temp.write ("Outside.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.75\"/>");
    temp.write ("Elsewhere/Outside.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.75\"/>");

    auto& presets = *processor.presetManager;
    // Folder 0, file 0 is Guitar/Clean.pmt, the only preset, as the assert confirms.
    presets.loadPreset (0, 0);
    const auto before = presets.getCurrentPresetFile();
    ASSERT_EQ (before.getFileName(), juce::String ("Clean.pmt"));
    // Back to 0.5, so a load from the library shows as 0.25 and any load from outside as 0.75.
    processor.parameters.values[3] = 0.5f;

    auto xml = savedXml();
    xml->setAttribute ("NumParameters", "39");   // the values come from the named preset
    xml->setAttribute ("PresetFolder", GetParam().folder);
    xml->setAttribute ("PresetFilename", GetParam().file);
    restore (wrap (*xml));

    if (GetParam().loads)
    {
        EXPECT_EQ (presets.getCurrentPresetFile(), root.getChildFile ("Guitar/Clean.pmt"));
        EXPECT_EQ (processor.parameters.values[3].load(), 0.25f);
    }
    else
    {
        // A refused name changes neither the current preset nor the values.
        EXPECT_EQ (presets.getCurrentPresetFile(), before);
        EXPECT_EQ (processor.parameters.values[3].load(), 0.5f);
    }
}

// Only Existing may load. The others name a missing file, no file, or a path reaching outside the
// library through .., a separator, a backslash, ~ or an absolute folder.
INSTANTIATE_TEST_SUITE_P (Names, PresetReference, ::testing::Values (
    PresetReferenceCase { "Existing", "Guitar", "Clean.pmt", true },
    PresetReferenceCase { "Missing", "Guitar", "Gone.pmt", false },
    PresetReferenceCase { "NoFileName", "Guitar", "", false },
    PresetReferenceCase { "ParentFolder", "..", "Outside.pmt", false },
    PresetReferenceCase { "ParentInFileName", "Guitar", "../../Outside.pmt", false },
    PresetReferenceCase { "SeparatorInFolder", "../Elsewhere", "Outside.pmt", false },
    PresetReferenceCase { "Backslash", "..\\Elsewhere", "Outside.pmt", false },
    PresetReferenceCase { "Home", "~", "Outside.pmt", false },
    PresetReferenceCase { "Absolute", "/tmp", "Outside.pmt", false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (ChunkFixture, CurrentPresetTravelsInTheChunk)
{
    temp.write ("Presets/Guitar/Clean.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.25\"/>");
    processor.presetManager->loadPreset (0, 0);
    const auto xml = savedXml();
    EXPECT_EQ (xml->getStringAttribute ("PresetFolder"), juce::String ("Guitar"));
    EXPECT_EQ (xml->getStringAttribute ("PresetFilename"), juce::String ("Clean.pmt"));
    // The preset attributes follow the 81 standard ones.
    EXPECT_EQ (xml->getAttributeName (81), juce::String ("PresetFolder"));
    EXPECT_EQ (xml->getAttributeName (82), juce::String ("PresetFilename"));

    // No preset named: the default preset becomes current, and the chunk's values win.
    auto plain = savedXml();
    plain->removeAttribute ("PresetFolder");
    plain->removeAttribute ("PresetFilename");
    restore (wrap (*plain));
    EXPECT_EQ (processor.presetManager->getCurrentPresetFile(), juce::File());
    // 0.25 now comes from the chunk itself, which saved the values loaded from Clean.pmt.
    EXPECT_EQ (processor.parameters.values[3].load(), 0.25f);
}

// Ends the warning suppression opened at the top.
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
