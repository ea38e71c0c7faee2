// The VST3 preset files as a VST3 host reads them: each belongs to the built plug-in (its
// component's class ID), holds the component state the built plug-in itself writes for that
// preset, and read by the host's preset loader into a new instance gives the preset's sound.

#include "HostedPlugin.h"
#include "PresetSound.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <map>

namespace
{
using presetsound::FactoryPreset;

// The class ID hosts have stored in projects and preset files since the first release: the
// framework makes it from the maker's and the plug-in's codes, which must therefore never
// change.
constexpr const char* componentClassId = "ABCDEF019182FAEB56656C6D4652574B";

juce::File presetFile (const FactoryPreset& p)
{
    return juce::File (FRETWERK_VST3_PRESETS).getChildFile (p.category).getChildFile (p.name + ".vstpreset");
}

// A preset file as a host reads it: header ("VST3", version, class ID in 32 hex digits, where
// the chunk list starts), then the list ("List", count, and per chunk its ID, offset and size,
// little-endian). Every chunk lies between the header and the list, which ends the file.
struct ReadPreset
{
    juce::String classId, problem;
    std::map<juce::String, juce::MemoryBlock> chunks;
};

ReadPreset readPreset (const juce::MemoryBlock& bytes)
{
    ReadPreset r;
    constexpr juce::int64 headerSize = 48, entrySize = 20;
    juce::MemoryInputStream in (bytes, false);
    const auto size = (juce::int64) bytes.getSize();
    if (size < headerSize + 8 || std::memcmp (bytes.getData(), "VST3", 4) != 0)
        return { {}, "no preset header", {} };

    in.setPosition (4);
    const int version = in.readInt();
    r.classId = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()) + 8, 32);
    in.setPosition (40);
    const auto listOffset = in.readInt64();
    if (version != 1 || ! r.classId.containsOnly ("0123456789ABCDEF") || listOffset < headerSize || listOffset > size - 8)
        return { r.classId, "bad header", {} };

    in.setPosition (listOffset);
    char listId[4] = {};
    in.read (listId, 4);
    const int count = in.readInt();
    if (juce::String (listId, 4) != "List" || count < 1 || listOffset + 8 + count * entrySize != size)
        return { r.classId, "bad chunk list", {} };

    for (int i = 0; i < count; ++i)
    {
        char id[4] = {};
        in.read (id, 4);
        const auto offset = in.readInt64(), length = in.readInt64();
        if (offset < headerSize || length < 0 || offset + length > listOffset)
            return { r.classId, "chunk outside the data", {} };
        r.chunks[juce::String (id, 4)] = juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + offset, (size_t) length);
    }
    return r;
}

// The framework's VST3 hosting hands preset files to the format's reference code, which reads
// and writes them as every VST3 host does.
template <typename Use>
void withVst3Client (juce::AudioPluginInstance& instance, Use&& use)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        explicit Visitor (Use& u) : use (u) {}
        void visitVST3Client (const VST3Client& client) override { use (client); }
        Use& use;
    } visitor (use);
    instance.getExtensions (visitor);
}

juce::MemoryBlock hostWrittenPreset (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock preset;
    withVst3Client (instance, [&] (const auto& client) { preset = client.getPreset(); });
    return preset;
}

bool hostLoadsPreset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& file)
{
    bool loaded = false;
    withVst3Client (instance, [&] (const auto& client) { loaded = client.setPreset (file); });
    return loaded;
}

class Vst3PresetFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { initialiser.reset(); }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        return loader.load (HostedFormat::vst3, presetsound::sampleRate, presetsound::blockSize);
    }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    HostedPluginLoader loader;
};

TEST_F (Vst3PresetFiles, EachBelongsToTheBuiltPluginAndHoldsTheStateItsComponentWrites)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto reference = readPreset (hostWrittenPreset (*plugin));
    ASSERT_TRUE (reference.problem.isEmpty()) << reference.problem;
    EXPECT_EQ (reference.classId, componentClassId);

    // The component state is the plug-in's chunk (magic, text length, text, a zero byte), then
    // what the framework's client adds after it.
    ASSERT_EQ (reference.chunks.count ("Comp"), 1u);
    const auto& comp = reference.chunks.at ("Comp");
    ASSERT_GT (comp.getSize(), 8u);
    const auto chunkSize = 9 + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (comp.getData()) + 4);
    ASSERT_LT (chunkSize, comp.getSize());
    const juce::MemoryBlock clientPart (static_cast<const char*> (comp.getData()) + chunkSize, comp.getSize() - chunkSize);

    // One file per library preset, and no others.
    juce::StringArray files, expected;
    const juce::File folder (FRETWERK_VST3_PRESETS);
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*.vstpreset"))
        files.add (f.getRelativePathFrom (folder));
    for (const auto& p : presetsound::factoryPresets())
        expected.add (presetFile (p).getRelativePathFrom (folder));
    files.sort (false);
    expected.sort (false);
    EXPECT_EQ (files.joinIntoString ("\n"), expected.joinIntoString ("\n"));

    for (const auto& p : presetsound::factoryPresets())
    {
        SCOPED_TRACE (presetFile (p).getFullPathName());
        juce::MemoryBlock bytes;
        presetFile (p).loadFileAsData (bytes);
        auto read = readPreset (bytes);
        EXPECT_TRUE (read.problem.isEmpty()) << read.problem;
        EXPECT_EQ (read.classId, reference.classId);

        auto state = presetsound::libraryState (p);
        state.append (clientPart.getData(), clientPart.getSize());
        EXPECT_EQ (read.chunks["Comp"], state);

        const auto info = juce::parseXML (read.chunks["Info"].toString());
        ASSERT_NE (info, nullptr);
        std::map<juce::String, juce::String> attributes;
        for (const auto* attr : info->getChildWithTagNameIterator ("Attr"))
            attributes[attr->getStringAttribute ("id")] = attr->getStringAttribute ("value");
        EXPECT_EQ (attributes["Name"], p.name);
        EXPECT_EQ (attributes["MusicalCategory"], p.category);
        EXPECT_EQ (attributes["PlugInName"], "Fretwerk");
    }
}

class Vst3PresetSound : public Vst3PresetFiles, public ::testing::WithParamInterface<FactoryPreset>
{
};

// Through the host's preset loader, which checks the class ID, gives the "Comp" chunk to the
// component and to its controller; no library lies beside the built plug-in.
TEST_P (Vst3PresetSound, LoadedByTheHostSoundsLikeTheLibrary)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (presetFile (GetParam()).loadFileAsData (bytes));

    EXPECT_TRUE (presetsound::soundsLikeLibrary (GetParam(), [&]() -> presetsound::ProcessBlock
    {
        std::shared_ptr<juce::AudioPluginInstance> plugin = load();
        if (plugin == nullptr || ! hostLoadsPreset (*plugin, bytes))
            return {};
        return [plugin] (juce::AudioBuffer<float>& block)
        {
            juce::MidiBuffer midi;
            plugin->processBlock (block, midi);
        };
    }));
}

INSTANTIATE_TEST_SUITE_P (Presets, Vst3PresetSound, ::testing::ValuesIn (presetsound::soundChecked), presetsound::testName);
} // namespace
