#include "core/FretwerkAudioProcessor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
juce::String deeplyNested (int depth)
{
    juce::String text;
    text.preallocateBytes ((size_t) depth * 8);
    for (int i = 0; i < depth; ++i)
        text << "<a>";
    for (int i = 0; i < depth; ++i)
        text << "</a>";
    return text;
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

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
