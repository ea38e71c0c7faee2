#include "core/FretwerkAudioProcessor.h"
#include "core/ParameterXml.h"
#include "core/SmallFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
juce::String deeplyNested (int depth)
{
    // Built as a std::string: appending to a juce::String measures it each time, which made
    // this quadratic and cost seconds.
    std::string text;
    text.reserve ((size_t) depth * 7);
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return juce::String (text);
}

juce::MemoryBlock wrapped (const juce::String& text)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out (chunk, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return chunk;
}
} // namespace

// A state chunk or a preset file nested a few hundred thousand levels deep: a recursive
// reader would run out of stack and take the host down. It is refused like any other
// unreadable data: nothing changes.
TEST (HostileInput, DeeplyNestedStateChangesNothing)
{
    FretwerkAudioProcessor p;
    p.setParameter (3, 0.25f);
    const auto chunk = wrapped (deeplyNested (300000));
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (p.getParameter (3), 0.25f);
}

TEST (HostileInput, DeeplyNestedPresetChangesNothing)
{
    TempFolder temp;
    ParameterBank bank;
    bank.values[3] = 0.25f;
    temp.write ("Presets/Guitar/Deep.pmt", deeplyNested (300000));
    PresetManager presets (&bank, temp.folder.getChildFile ("Presets"));
    presets.loadPreset (0, 0);
    EXPECT_EQ (bank.values[3].load(), 0.25f);
    EXPECT_EQ (presets.getCurrentPresetName(), "Deep");
}

// Text that is not UTF-8 (here a name of bytes 0xFF): the framework's strings would decode it
// past its end. A chunk or preset holding it is unreadable: nothing changes.
TEST (HostileInput, BrokenUtf8ChangesNothing)
{
    FretwerkAudioProcessor p;
    p.setParameter (3, 0.25f);
    juce::MemoryBlock text;
    text.append ("<Fretwerk NumParameters=\"40\" PRM10=\"0.75\" PresetFolder=\"", 56);
    const char broken[] = "\xff\xff\xff\xff\xff\xff\xff\xff\"/>";
    text.append (broken, sizeof (broken) - 1);
    juce::MemoryBlock chunk;
    {
        juce::MemoryOutputStream out (chunk, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getSize());
        out.write (text.getData(), text.getSize());
        out.writeByte (0);
    }
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (p.getParameter (3), 0.25f);

    TempFolder temp;
    ParameterBank bank;
    bank.values[3] = 0.25f;
    temp.folder.getChildFile ("Presets/Guitar").createDirectory();
    temp.folder.getChildFile ("Presets/Guitar/Odd.pmt").replaceWithData (text.getData(), text.getSize());
    PresetManager presets (&bank, temp.folder.getChildFile ("Presets"));
    presets.loadPreset (0, 0);
    EXPECT_EQ (bank.values[3].load(), 0.25f);
}

//======================================================================================
// Numbers no real chunk holds: exponents of dozens of digits, which overflowed the
// framework's reader (undefined behaviour), and integers past the int range, which it wrapped
// round to ordinary values. Each reads as a defined value and the usual range rules follow.
namespace
{
struct HostileNumberCase
{
    const char* name;
    const char* attribute;
    const char* text;
    int index;           // the parameter whose value or controller is checked
    float value;         // expected stored value
    int controller;      // expected controller assignment

    friend void PrintTo (const HostileNumberCase& c, std::ostream* os) { *os << c.attribute << "=\"" << c.text << "\""; }
};

class HostileNumber : public ::testing::TestWithParam<HostileNumberCase> {};
} // namespace

TEST_P (HostileNumber, ReadsAsADefinedValue)
{
    const auto& c = GetParam();
    TempFolder temp;
    FretwerkAudioProcessor p;
    p.presetManager = std::make_unique<PresetManager> (&p.parameters, temp.folder);
    p.parameters.values[3] = 0.25f;   // not the default, so a chunk whose values are read shows
    p.parameters.setControllerAssignment (3, 5);

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    xml->setAttribute (c.attribute, c.text);
    const auto chunk = wrapped (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());

    const float value = p.parameters.values[(size_t) c.index];
    EXPECT_EQ (std::memcmp (&value, &c.value, sizeof (float)), 0) << value;
    EXPECT_EQ (p.parameters.getControllerAssignment (c.index), c.controller);

    // Whatever was read, the chunk saves and restores and the audio stays finite.
    p.getStateInformation (saved);
    p.setStateInformation (saved.getData(), (int) saved.getSize());
    p.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

INSTANTIATE_TEST_SUITE_P (Chunks, HostileNumber, ::testing::Values (
    HostileNumberCase { "HugeExponent", "PRM10", "1e99999999999", 3, std::numeric_limits<float>::infinity(), 5 },
    HostileNumberCase { "HugeNegativeExponent", "PRM10", "-1e2147483648", 3, -std::numeric_limits<float>::infinity(), 5 },
    HostileNumberCase { "TinyExponent", "PRM10", "5e-99999999999", 3, 0.0f, 5 },
    HostileNumberCase { "NegativeZero", "PRM10", "-0", 3, -0.0f, 5 },
    HostileNumberCase { "AlgoWithHugeExponent", "INDXALGO0", "1e99999999999", 2, 1.0f / 13.0f, -1 },
    // "4294967336" used to wrap round to 40 and let the values in; now it is no count at all,
    // and with no preset named the defaults decide.
    HostileNumberCase { "CountPastIntRange", "NumParameters", "4294967336", 3, 0.5f, 5 },
    // "4294967303" used to wrap round to controller 7.
    HostileNumberCase { "ControllerPastIntRange", "PRM10CC", "4294967303", 3, 0.25f, -1 },
    HostileNumberCase { "ControllerAtIntMin", "PRM10CC", "-2147483648", 3, 0.25f, -1 },
    HostileNumberCase { "ControllerWithSign", "PRM10CC", "+7", 3, 0.25f, 7 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A preset file's count past the int range used to wrap round to 30 and load thirty values.
TEST (HostileInput, PresetCountPastIntRangeLoadsNothing)
{
    TempFolder temp;
    ParameterBank bank;
    bank.values[3] = 0.25f;
    temp.write ("Presets/Guitar/Wrapped.pmt", "<Gadgets NumParameters=\"4294967326\" PRM10=\"0.75\"/>");
    temp.write ("Presets/Guitar/Huge.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"-7e-99999999999999999999\" PRM20=\"1e2147483648\"/>");
    PresetManager presets (&bank, temp.folder.getChildFile ("Presets"));
    const auto names = presets.getPresetNames (0);

    presets.loadPreset (0, names.indexOf ("Wrapped.pmt"));
    EXPECT_EQ (bank.values[3].load(), 0.25f);

    presets.loadPreset (0, names.indexOf ("Huge.pmt"));
    const float tiny = bank.values[3];
    EXPECT_TRUE (tiny == 0.0f && std::signbit (tiny));
    EXPECT_EQ (bank.values[4].load(), std::numeric_limits<float>::infinity());
}

//======================================================================================
// Only strictly well-formed UTF-8 is readable. The framework's own check lets overlong forms
// through, and "\xc0\xa0" before a number is a space to its decoder but not to the number
// reader: such text is refused as a whole, like any other broken text.
namespace
{
struct Utf8Case { const char* name; std::string bytes; bool valid; };

class TextCheck : public ::testing::TestWithParam<Utf8Case> {};
} // namespace

TEST_P (TextCheck, AcceptsOnlyWellFormedUtf8)
{
    const auto& bytes = GetParam().bytes;
    EXPECT_EQ (ParameterXml::isValidText (bytes.data(), bytes.size()), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P (Bytes, TextCheck, ::testing::Values (
    Utf8Case { "Ascii", "PRM10=\"0.5\"", true },
    Utf8Case { "TwoThreeAndFourBytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8 \xf4\x8f\xbf\xbf", true },
    Utf8Case { "GarbageAfterZeroByte", std::string ("ok\0\xff", 4), true },
    Utf8Case { "OverlongSpace", "\xc0\xa0" "5", false },
    Utf8Case { "OverlongThreeBytes", "\xe0\x80\xa0", false },
    Utf8Case { "OverlongFourBytes", "\xf0\x80\x80\xa0", false },
    Utf8Case { "Surrogate", "\xed\xa0\x80", false },
    Utf8Case { "PastU10FFFF", "\xf4\x90\x80\x80", false },
    Utf8Case { "LeadF5", "\xf5\x80\x80\x80", false },
    Utf8Case { "LoneContinuation", "a\x80", false },
    Utf8Case { "CutShort", "\xe2\x82", false },
    Utf8Case { "MissingContinuation", "\xe2\x82" "a", false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (HostileInput, OverlongSpaceBeforeANumberChangesNothing)
{
    FretwerkAudioProcessor p;
    p.setParameter (3, 0.25f);
    juce::MemoryBlock chunk;
    {
        juce::MemoryOutputStream out (chunk, false);
        out.writeInt (0x21324356);
        const char body[] = "<Fretwerk NumParameters=\"40\" PRM10=\"\xc0\xa0" "0.75\"/>";
        out.writeInt ((int) sizeof (body) - 1);
        out.write (body, sizeof (body) - 1);
        out.writeByte (0);
    }
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (p.getParameter (3), 0.25f);
}

//======================================================================================
// A document type declaration whose entity names an undefined entity made the framework's
// reader recurse until the stack ran out: a project holding it crashed the host on every
// open. A processing instruction inside an element, followed by text, made it loop for ever.
// Nothing we write declares a type or an entity or holds an instruction besides the XML
// declaration, so any document that does is refused before the framework sees it, as a chunk
// and as a preset; comments, which the framework reads harmlessly, are still fine.
namespace
{
struct DeclarationCase { const char* name; const char* prolog; bool readable; };

class Declarations : public ::testing::TestWithParam<DeclarationCase>
{
protected:
    static juce::String document (const char* root)
    {
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + GetParam().prolog + "\n<" + root
               + " NumParameters=\"40\" INPUT0=\"0.5\" PRM10=\"0.75\"/>";
    }
};
} // namespace

TEST_P (Declarations, ChunkAndPresetAreRefusedWithoutCrashing)
{
    FretwerkAudioProcessor p;
    p.setParameter (3, 0.25f);
    const auto chunk = wrapped (document ("Fretwerk"));
    EXPECT_EQ (p.restoreState (chunk.getData(), (int) chunk.getSize()), GetParam().readable);
    EXPECT_EQ (p.getParameter (3), GetParam().readable ? 0.75f : 0.25f);

    TempFolder temp;
    ParameterBank bank;
    bank.values[3] = 0.25f;
    temp.write ("Presets/Guitar/Crafted.pmt", document ("Gadgets"));
    PresetManager presets (&bank, temp.folder.getChildFile ("Presets"));
    presets.loadPreset (0, 0);
    EXPECT_EQ (bank.values[3].load(), GetParam().readable ? 0.75f : 0.25f);
    EXPECT_EQ (presets.getCurrentPresetName(), "Crafted");
}

// The instruction that looped, inside the root element and followed by text.
TEST (HostileInput, InstructionBeforeTextInsideAnElementChangesNothing)
{
    FretwerkAudioProcessor p;
    p.setParameter (3, 0.25f);
    const auto chunk = wrapped ("<Fretwerk NumParameters=\"40\" PRM10=\"0.75\"><a>x</a><?xml version=\"1.0\"?>></Fretwerk>");
    EXPECT_FALSE (p.restoreState (chunk.getData(), (int) chunk.getSize()));
    EXPECT_EQ (p.getParameter (3), 0.25f);
}

INSTANTIATE_TEST_SUITE_P (Documents, Declarations, ::testing::Values (
    DeclarationCase { "UndefinedEntityInAnEntity", "<!DOCTYPE x [<!ENTITY b \"&xb;\">]>", false },
    DeclarationCase { "SelfReferencingEntity", "<!DOCTYPE x [<!ENTITY b \"&b;\">]>", false },
    DeclarationCase { "ExternalDocumentType", "<!DOCTYPE x SYSTEM \"/etc/passwd\">", false },
    DeclarationCase { "LowerCase", "<!doctype x [<!entity b \"&xb;\">]>", false },
    DeclarationCase { "EntityWithoutDocumentType", "<!ENTITY b \"x\">", false },
    DeclarationCase { "Comment", "<!-- <!DOCTYPE is only text here -->", false },
    DeclarationCase { "PlainComment", "<!-- saved by hand -->", true },
    DeclarationCase { "ProcessingInstruction", "<?editor keep?>", false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//======================================================================================
// A preset a text editor saved with a byte-order mark, as UTF-8 or as UTF-16 of either byte
// order, is the same preset: it loads the same values. Without its mark UTF-16 is not
// readable text, nor is UTF-16 cut in the middle of a character.
namespace
{
enum class Encoding { utf8, utf8Bom, utf16LeBom, utf16BeBom, utf16LeNoBom, utf16LoneSurrogate, utf16OddLength };

struct EncodingCase { const char* name; Encoding encoding; bool readable; };

juce::MemoryBlock encode (const juce::String& text, Encoding encoding)
{
    juce::MemoryOutputStream out;
    const bool bigEndian = encoding == Encoding::utf16BeBom;
    auto unit = [&] (juce::uint16 u)
    {
        bigEndian ? out.writeShortBigEndian ((short) u) : out.writeShort ((short) u);
    };

    switch (encoding)
    {
        case Encoding::utf8:
            break;
        case Encoding::utf8Bom:
            out.write ("\xef\xbb\xbf", 3);
            break;
        default:
            if (encoding != Encoding::utf16LeNoBom)
                unit (0xfeff);
            for (auto c : text)
                unit ((juce::uint16) c);     // the documents here are ASCII
            if (encoding == Encoding::utf16LoneSurrogate)
                unit (0xd800);
            if (encoding == Encoding::utf16OddLength)
                out.writeByte ('<');
            return out.getMemoryBlock();
    }
    out << text;
    return out.getMemoryBlock();
}

class PresetEncodings : public ::testing::TestWithParam<EncodingCase> {};
} // namespace

TEST_P (PresetEncodings, ReadTheSameValuesAsPlainUtf8)
{
    const juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<Gadgets NumParameters=\"40\" INPUT0=\"0.25\" INDXALGO0=\"5\" PRM10=\"0.75\"/>\r\n");
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("Presets/Guitar/Saved.pmt");
    file.getParentDirectory().createDirectory();
    const auto bytes = encode (text, GetParam().encoding);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    ParameterBank bank;
    bank.values[3] = 0.5f;
    PresetManager presets (&bank, temp.folder.getChildFile ("Presets"));
    presets.loadPreset (0, 0);
    EXPECT_EQ (presets.getCurrentPresetName(), "Saved");
    if (GetParam().readable)
    {
        EXPECT_EQ (bank.values[0].load(), 0.25f);
        EXPECT_EQ (juce::roundToInt (bank.getPlainValue (2)), 5);
        EXPECT_EQ (bank.values[3].load(), 0.75f);
    }
    else
    {
        EXPECT_EQ (bank.values[3].load(), 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P (Files, PresetEncodings, ::testing::Values (
    EncodingCase { "Utf8", Encoding::utf8, true },
    EncodingCase { "Utf8WithMark", Encoding::utf8Bom, true },
    EncodingCase { "Utf16LittleEndianWithMark", Encoding::utf16LeBom, true },
    EncodingCase { "Utf16BigEndianWithMark", Encoding::utf16BeBom, true },
    EncodingCase { "Utf16WithoutMark", Encoding::utf16LeNoBom, false },
    EncodingCase { "Utf16LoneSurrogate", Encoding::utf16LoneSurrogate, false },
    EncodingCase { "Utf16OddLength", Encoding::utf16OddLength, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A preset name that is a device or a pipe could block the host forever on load, and a file
// of gigabytes exhaust its memory: neither is read, and no value changes. (Only the too large
// but regular file becomes current, like any other file that is no preset.)
TEST (HostileInput, PresetThatIsNoRegularFileOrTooLargeIsNotRead)
{
    TempFolder temp;
    const auto guitar = temp.folder.getChildFile ("Presets/Guitar");
    guitar.createDirectory();
    ASSERT_EQ (symlink ("/dev/zero", guitar.getChildFile ("Zero.pmt").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (mkfifo (guitar.getChildFile ("Pipe.pmt").getFullPathName().toRawUTF8(), 0600), 0);
    {
        juce::FileOutputStream big (guitar.getChildFile ("Big.pmt"));
        big << "<Gadgets NumParameters=\"40\" PRM10=\"0.75\"/>";
        big.writeRepeatedByte (' ', SmallFile::maxDocumentBytes);
    }

    ParameterBank bank;
    bank.values[3] = 0.25f;
    PresetManager presets (&bank, temp.folder.getChildFile ("Presets"));
    for (int i = 0; i < presets.getPresetNames (0).size(); ++i)
    {
        presets.loadPreset (0, i);
        EXPECT_EQ (bank.values[3].load(), 0.25f) << presets.getPresetNames (0)[i];
        EXPECT_TRUE (presets.getCurrentPresetName() == "Big" || presets.getCurrentPresetName() == "---- default ----");
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
