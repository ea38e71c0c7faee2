// Loads the VST3 and LV2 builds of Fretwerk with the framework's own hosting classes, as a
// host application would, and checks parameters, audio, state and MIDI learn through them.

#include "AwkwardValues.h"
#include "HostedPlugin.h"
#include "core/FretwerkAudioProcessor.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const char* const parameterKinds[] = { "INPUT", "OUTPUT", "ALGO", "PRM1", "PRM2", "PRM3", "PRM4", "IMPULSE", "HOT", "ENABLED" };

juce::String hostName (int index)
{
    return juce::String (parameterKinds[index % 10]) + "-SLOT" + juce::String (index / 10 + 1);
}

using Format = HostedFormat;

std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "LV2";
}

class PluginFormats : public ::testing::TestWithParam<Format>
{
protected:
    static void SetUpTestSuite()
    {
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    static void TearDownTestSuite()
    {
        initialiser.reset();
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        return loader.load (GetParam(), 44100.0, blockSize);
    }

    static juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& p, const juce::String& name)
    {
        for (auto* param : p.getParameters())
            if (param->getName (64) == name)
                return param;
        return nullptr;
    }

    static void process (juce::AudioPluginInstance& p, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
    {
        p.processBlock (audio, midi);
    }

    // The formats wrap the plug-in's chunk in framings of their own, so the processor itself
    // is asked whether it writes one.
    static bool writesItsState (juce::AudioPluginInstance&)
    {
        FretwerkAudioProcessor processor;
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state.getSize() > 0;
    }

    static juce::AudioBuffer<float> noise (int seed)
    {
        juce::AudioBuffer<float> b (2, blockSize);
        juce::Random r (seed);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                b.setSample (c, i, r.nextFloat() * 1.2f - 0.6f);
        return b;
    }

    static void runOneBlock (juce::AudioPluginInstance& p, juce::MidiBuffer midi = {})
    {
        auto audio = noise (9);
        process (p, audio, midi);
    }

    // Each format frames the plug-in's own chunk in its own way: VST3 keeps it at the front
    // of the component state (the framework appends data of its own), LV2 stores it as the
    // framework's base-64 text in one property of the saved state.
    static constexpr const char* lv2StateKey = ":StateString> \"";

    static juce::MemoryBlock pluginChunk (Format format, const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock data;
        if (format == Format::vst3)
        {
            auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
            if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr
                || ! data.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()) || data.getSize() < 8)
                return {};
            const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + 4);
            return { data.getData(), juce::jmin (data.getSize(), (size_t) length + 9) };
        }

        const auto text = hostState.toString();
        const int start = text.indexOf (lv2StateKey);
        if (start < 0 || ! data.fromBase64Encoding (text.substring (start + (int) std::strlen (lv2StateKey)).upToFirstOccurrenceOf ("\"", false, false)))
            return {};
        return data;
    }

    static juce::MemoryBlock withPluginChunk (Format format, const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk)
    {
        const auto old = pluginChunk (format, hostState);
        if (old.isEmpty())
            return {};

        if (format == Format::vst3)
        {
            auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
            auto* component = xml->getChildByName ("IComponent");
            juce::MemoryBlock data;
            data.fromBase64Encoding (component->getAllSubText());
            juce::MemoryBlock replaced (chunk);
            replaced.append (static_cast<const char*> (data.getData()) + old.getSize(), data.getSize() - old.getSize());
            component->deleteAllTextElements();
            component->addTextElement (replaced.toBase64Encoding());
            juce::MemoryBlock result;
            juce::AudioProcessor::copyXmlToBinary (*xml, result);
            return result;
        }

        const auto text = hostState.toString().replace (lv2StateKey + old.toBase64Encoding() + "\"",
                                                         lv2StateKey + chunk.toBase64Encoding() + "\"");
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    static std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& chunk)
    {
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    }

    static constexpr int blockSize = 256;
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    HostedPluginLoader loader;
};

TEST_P (PluginFormats, ShowsFortyNamedParameters)
{
    auto p = load();
    ASSERT_NE (p, nullptr);

    // Formats may add parameters of their own (VST3: the hidden MIDI controllers; LV2: the
    // host's bypass). VST3 keeps ours first and in index order; LV2 lists them by name.
    const auto& params = p->getParameters();
    ASSERT_GE (params.size(), 40);
    if (GetParam() == Format::vst3)
    {
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ (params[i]->getName (64), hostName (i)) << i;
    }

    int ours = 0;
    for (auto* param : params)
        for (int i = 0; i < 40; ++i)
            ours += param->getName (64) == hostName (i) ? 1 : 0;
    EXPECT_EQ (ours, 40);
}

TEST_P (PluginFormats, ProcessesAudioWithItsParameters)
{
    const auto dry = noise (1);
    juce::MidiBuffer midi;

    // With its only enabled slot switched off the plug-in passes audio untouched.
    auto p = load();
    ASSERT_NE (p, nullptr);
    parameterNamed (*p, "ENABLED-SLOT1")->setValueNotifyingHost (0.0f);
    auto audio = dry;
    process (*p, audio, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (audio.getSample (c, i), dry.getSample (c, i)) << c << ", " << i;

    // OUTPUT-SLOT1 at 0.75 is +20 dB: ten times what the same chain gives at 0 dB.
    juce::AudioBuffer<float> results[2];
    const float outputs[] = { 0.5f, 0.75f };
    for (int k = 0; k < 2; ++k)
    {
        auto q = load();
        ASSERT_NE (q, nullptr);
        parameterNamed (*q, "OUTPUT-SLOT1")->setValueNotifyingHost (outputs[k]);
        results[k] = dry;
        process (*q, results[k], midi);
    }
    ASSERT_GT (results[0].getRMSLevel (0, 0, blockSize), 0.0f);
    EXPECT_NEAR (results[1].getRMSLevel (0, 0, blockSize) / results[0].getRMSLevel (0, 0, blockSize), 10.0f, 1.0e-3f);
}


TEST_P (PluginFormats, StateRoundTripRestoresEveryValueBitForBit)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    ASSERT_TRUE (writesItsState (*p));

    // The gadget choice of a slot brings back that gadget's own controls, so it goes first;
    // index order does that. Values set through an LV2 host reach the plug-in with its next
    // run, so one block runs before the state is taken.
    for (int i = 0; i < 40; ++i)
        parameterNamed (*p, hostName (i))->setValueNotifyingHost (awkwardValue (i));
    runOneBlock (*p);
    juce::MemoryBlock state;
    p->getStateInformation (state);

    auto q = load();
    ASSERT_NE (q, nullptr);
    q->setStateInformation (state.getData(), (int) state.getSize());

    // Hosts learn restored values from the plug-in's next processing call.
    runOneBlock (*q);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (parameterNamed (*q, hostName (i))->getValue(), awkwardValue (i)) << hostName (i);

    // And the plug-in itself holds the same values: its own chunk comes back byte for byte.
    juce::MemoryBlock restored;
    q->getStateInformation (restored);
    const auto before = pluginChunk (GetParam(), state), after = pluginChunk (GetParam(), restored);
    ASSERT_FALSE (before.isEmpty());
    EXPECT_EQ (after, before);
}

// The editor arms MIDI learn, which no host can reach; a project's state, however, brings
// controller assignments along. Restored through the format, they must drive their
// parameters from MIDI on any channel and tell the host about each change.
TEST_P (PluginFormats, RestoredControllerAssignmentsDriveParametersAndTellTheHost)
{
    struct Assignment { int index, controller, channel, value; float expected; };
    const Assignment assignments[] = { { 3, 20, 5, 127, 1.0f },          // PRM1-SLOT1
                                       { 12, 21, 1, 127, 1.0f },         // ALGO-SLOT2: the last gadget
                                       { 38, 7, 16, 127, 1.0f },         // HOT-SLOT4
                                       { 30, 74, 2, 0, 0.0f } };         // INPUT-SLOT4, already 0
    FretwerkAudioProcessor local;
    for (const auto& a : assignments)
        local.parameters.setControllerAssignment (a.index, a.controller);
    juce::MemoryBlock chunk;
    local.getStateInformation (chunk);

    auto q = load();
    ASSERT_NE (q, nullptr);
    juce::MemoryBlock hostState;
    q->getStateInformation (hostState);
    const auto edited = withPluginChunk (GetParam(), hostState, chunk);
    ASSERT_FALSE (edited.isEmpty());
    q->setStateInformation (edited.getData(), (int) edited.getSize());
    runOneBlock (*q);
    std::vector<float> before;
    for (int i = 0; i < 40; ++i)
        before.push_back (parameterNamed (*q, hostName (i))->getValue());

    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& a : assignments)
        midi.addEvent (juce::MidiMessage::controllerEvent (a.channel, a.controller, a.value), position += 16);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 90, 127), position += 16);     // assigned to nothing
    runOneBlock (*q, midi);

    // The plug-in reports MIDI-driven changes from its message thread a few milliseconds after
    // the block that applied them: a VST3 host hears them as edits of the plug-in's controller,
    // an LV2 host with the next run. So blocks keep running until the host knows them all.
    auto hostKnowsTheControllers = [&]
    {
        for (const auto& a : assignments)
            if (parameterNamed (*q, hostName (a.index))->getValue() != a.expected)
                return false;
        return true;
    };
    EXPECT_TRUE (testwait::waitFor ([&] { runOneBlock (*q); return hostKnowsTheControllers(); }));

    // A new gadget in slot 2 brings its own controls, which hosts are not told about; every
    // other parameter the host knows either moved with its controller or stayed.
    for (int i = 0; i < 40; ++i)
    {
        if (i >= 13 && i <= 17)
            continue;
        float expected = before[(size_t) i];
        for (const auto& a : assignments)
            if (a.index == i)
                expected = a.expected;
        EXPECT_EQ (parameterNamed (*q, hostName (i))->getValue(), expected) << hostName (i);
    }

    // Inside the plug-in: the values moved and every assignment is still in place.
    juce::MemoryBlock after;
    q->getStateInformation (after);
    auto xml = stateXml (pluginChunk (GetParam(), after));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("PRM10"), "1");
    EXPECT_EQ (xml->getStringAttribute ("INDXALGO1"), "13");
    EXPECT_EQ (xml->getStringAttribute ("HOT3"), "1");
    for (int i = 0; i < 40; ++i)
    {
        int controller = -1;
        for (const auto& a : assignments)
            if (a.index == i)
                controller = a.controller;
        EXPECT_EQ (xml->getIntAttribute (local.parameters.getXmlName (i) + "CC", -2), controller) << hostName (i);
    }
}

INSTANTIATE_TEST_SUITE_P (Hosted, PluginFormats, ::testing::Values (Format::vst3, Format::lv2), formatName);

// With the user's option on, a Program Change reaching the LV2 plug-in's MIDI input loads the
// numbered preset of the user's library, and the host hears of the new values. (VST3 hosts
// have no way to pass Program Change to a plug-in with a single program.)
class Lv2ProgramChange : public PluginFormats
{
protected:
    void SetUp() override
    {
        home = std::make_unique<TempFolder>();
        home->write (".config/Fretwerk/Presets/0 Stage/a lead.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.25\"/>");
        home->write (".config/Fretwerk/Presets/0 Stage/B Rhythm.pmt", "<Gadgets NumParameters=\"40\" PRM10=\"0.75\"/>");
        home->write (".config/Fretwerk/Fretwerk.options", "program-change-switches-presets = on\n");
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", home->folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.reset();
    }

    std::unique_ptr<TempFolder> home;
    juce::String previousHome;
};

TEST_P (Lv2ProgramChange, LoadsTheNumberedPresetOfTheUsersLibrary)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    auto* prm1 = parameterNamed (*p, "PRM1-SLOT1");
    ASSERT_NE (prm1, nullptr);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 1), 0);   // "B Rhythm": by name, whatever the case
    runOneBlock (*p, midi);
    EXPECT_TRUE (testwait::waitFor ([&]
    {
        runOneBlock (*p);
        return prm1->getValue() == 0.75f;
    }));
}

INSTANTIATE_TEST_SUITE_P (Hosted, Lv2ProgramChange, ::testing::Values (Format::lv2), formatName);
} // namespace
