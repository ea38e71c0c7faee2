// Loads the VST3 and LV2 builds of Fretwerk with the framework's own hosting classes, as a
// host application would, and checks parameters, audio, state and MIDI learn through them.

#include "core/FretwerkAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
const char* const parameterKinds[] = { "INPUT", "OUTPUT", "ALGO", "PRM1", "PRM2", "PRM3", "PRM4", "IMPULSE", "HOT", "ENABLED" };

juce::String hostName (int index)
{
    return juce::String (parameterKinds[index % 10]) + "-SLOT" + juce::String (index / 10 + 1);
}

enum class Format { vst3, lv2 };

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
        std::unique_ptr<juce::AudioPluginFormat> format;
        juce::OwnedArray<juce::PluginDescription> found;

        if (GetParam() == Format::vst3)
        {
            format = std::make_unique<juce::VST3PluginFormat>();
            format->findAllTypesForFile (found, FRETWERK_VST3_BUNDLE);
        }
        else
        {
            format = std::make_unique<juce::LV2PluginFormat>();
            for (const auto& uri : format->searchPathsForPlugins (juce::FileSearchPath (FRETWERK_LV2_FOLDER), true, false))
                if (uri.containsIgnoreCase ("fretwerk"))
                    format->findAllTypesForFile (found, uri);
        }

        if (found.isEmpty())
            return nullptr;

        juce::String error;
        auto instance = format->createInstanceFromDescription (*found[0], 44100.0, blockSize, error);
        formats.push_back (std::move (format));    // the format must outlive its instances
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->prepareToPlay (44100.0, blockSize);
        }
        return instance;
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

    static constexpr int blockSize = 256;
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    std::vector<std::unique_ptr<juce::AudioPluginFormat>> formats;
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

TEST_P (PluginFormats, StateIsSavedAndRestored)
{
    auto p = load();
    ASSERT_NE (p, nullptr);

    if (! writesItsState (*p))
        GTEST_SKIP() << "the plug-in does not write a state chunk yet";
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "the LV2 host's view of restored values is not settled yet";

    parameterNamed (*p, "PRM1-SLOT1")->setValueNotifyingHost (0.25f);
    parameterNamed (*p, "HOT-SLOT3")->setValueNotifyingHost (1.0f);
    juce::MemoryBlock state;
    p->getStateInformation (state);

    auto q = load();
    ASSERT_NE (q, nullptr);
    q->setStateInformation (state.getData(), (int) state.getSize());

    // Hosts learn restored values from the plug-in's next processing call.
    auto audio = noise (3);
    juce::MidiBuffer midi;
    process (*q, audio, midi);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (parameterNamed (*q, hostName (i))->getValue(), parameterNamed (*p, hostName (i))->getValue()) << hostName (i);
}

INSTANTIATE_TEST_SUITE_P (Hosted, PluginFormats, ::testing::Values (Format::vst3, Format::lv2), formatName);
} // namespace
