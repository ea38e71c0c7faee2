// The built LV2 bundle as an LV2 host meets it, through lilv: how the plug-in describes itself,
// the factory presets the host lists, the state each carries, and the sound of a preset that
// the host applies through the plug-in's state interface.

#include "PresetSound.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace
{
using presetsound::FactoryPreset;

const std::string pluginUri = FRETWERK_LV2_URI;

// The built bundle, or another copy a host would meet, such as the one the Debian package
// installs (named by FRETWERK_LV2_BUNDLE in the environment; scripts/test-deb).
std::string bundlePath()
{
    const char* other = std::getenv ("FRETWERK_LV2_BUNDLE");
    return other != nullptr && *other != '\0' ? other : FRETWERK_LV2_BUNDLE;
}

// The plug-in maps URIs from its own threads as well.
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto [it, added] = ids.try_emplace (uri, (LV2_URID) ids.size() + 1);
        if (added)
            uris.emplace_back (uri);
        return it->second;
    }

    const char* unmap (LV2_URID id)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*> (h)->unmap (id); } };

private:
    std::mutex lock;
    std::map<std::string, LV2_URID> ids;
    std::deque<std::string> uris;     // a deque keeps the texts where they are as it grows
};

struct NodeDeleter
{
    void operator() (LilvNode* n) const { lilv_node_free (n); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

std::string text (const LilvNode* n)
{
    return n == nullptr ? "" : lilv_node_is_uri (n) ? lilv_node_as_uri (n) : lilv_node_as_string (n);
}

// One plug-in instance with every port connected: audio in and out, empty event input, room
// for its events out, control inputs at their defaults.
class Instance
{
public:
    Instance (const LilvPlugin* plugin, LilvWorld* world, UridMap& urids, const LV2_Feature* const* features)
        : instance (lilv_plugin_instantiate (plugin, presetsound::sampleRate, features)), map (urids)
    {
        if (instance == nullptr)
            return;

        const Node audio (lilv_new_uri (world, LV2_CORE__AudioPort)), atom (lilv_new_uri (world, LV2_ATOM__AtomPort)),
            input (lilv_new_uri (world, LV2_CORE__InputPort));
        const auto numPorts = lilv_plugin_get_num_ports (plugin);
        std::vector<float> defaults (numPorts);
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
        ports.resize (numPorts);

        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, i);
            auto& p = ports[i];
            p.input = lilv_port_is_a (plugin, port, input.get());
            if (lilv_port_is_a (plugin, port, audio.get()))
                (p.input ? audioIn : audioOut).push_back (i);
            else if (lilv_port_is_a (plugin, port, atom.get()))
                p.events = true;
            p.data.assign (p.events ? eventCapacity : presetsound::blockSize, 0.0f);
            if (! p.events && std::isfinite (defaults[i]))
                p.data[0] = defaults[i];
            lilv_instance_connect_port (instance, i, p.data.data());
        }
    }

    ~Instance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    void process (juce::AudioBuffer<float>& block)
    {
        for (int c = 0; c < 2; ++c)
            std::copy_n (block.getReadPointer (c), presetsound::blockSize, ports[audioIn[(size_t) c]].data.data());

        for (auto& p : ports)
        {
            if (! p.events)
                continue;
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (p.data.data());
            seq->body = { 0, 0 };
            seq->atom.type = map.map (p.input ? LV2_ATOM__Sequence : LV2_ATOM__Chunk);
            seq->atom.size = p.input ? (uint32_t) sizeof (LV2_Atom_Sequence_Body)
                                     : (uint32_t) (eventCapacity * sizeof (float) - sizeof (LV2_Atom));
        }

        lilv_instance_run (instance, (uint32_t) presetsound::blockSize);

        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, ports[audioOut[(size_t) c]].data.data(), presetsound::blockSize);
    }

    LilvInstance* const instance;

private:
    static constexpr size_t eventCapacity = 16384;   // in floats, which keeps the sequences aligned

    struct Port
    {
        bool input = false, events = false;
        std::vector<float> data;
    };

    UridMap& map;
    std::vector<Port> ports;
    std::vector<uint32_t> audioIn, audioOut;
};

class Lv2Bundle : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        world = lilv_world_new();
        const Node bundle (lilv_new_file_uri (world, nullptr, (bundlePath() + "/").c_str()));
        lilv_world_load_bundle (world, bundle.get());
        const Node uri (lilv_new_uri (world, pluginUri.c_str()));
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.get());
    }

    static void TearDownTestSuite()
    {
        lilv_world_free (world);
        world = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE (plugin, nullptr) << "no " << pluginUri << " in " << bundlePath();
    }

    static Node uri (const char* u) { return Node (lilv_new_uri (world, u)); }

    static std::vector<std::string> values (const char* predicate)
    {
        std::vector<std::string> found;
        auto* nodes = lilv_plugin_get_value (plugin, uri (predicate).get());
        LILV_FOREACH (nodes, i, nodes)
            found.push_back (text (lilv_nodes_get (nodes, i)));
        lilv_nodes_free (nodes);
        return found;
    }

    // The presets the host lists for the plug-in, by their labels.
    static std::map<std::string, Node> listedPresets()
    {
        std::map<std::string, Node> byLabel;
        auto* presets = lilv_plugin_get_related (plugin, uri (LV2_PRESETS__Preset).get());
        LILV_FOREACH (nodes, i, presets)
        {
            const auto* preset = lilv_nodes_get (presets, i);
            lilv_world_load_resource (world, preset);
            const Node label (lilv_world_get (world, preset, uri (LILV_NS_RDFS "label").get(), nullptr));
            byLabel[text (label.get())] = Node (lilv_node_duplicate (preset));
        }
        lilv_nodes_free (presets);
        return byLabel;
    }

    static std::string labelOf (const FactoryPreset& p) { return (p.category + " / " + p.name).toStdString(); }

    static inline LilvWorld* world = nullptr;
    static inline const LilvPlugin* plugin = nullptr;
};

TEST_F (Lv2Bundle, DescribesThePluginWithClassTextHomepageMakerAndLicence)
{
    struct Property { const char* predicate; const char* expected; };
    const Property properties[] = {
        { LILV_NS_RDF "type", LV2_CORE__SimulatorPlugin },
        { LILV_NS_DOAP "homepage", "https://velmora.audio/plugins/fretwerk" },
        { LILV_NS_DOAP "license", "http://spdx.org/licenses/GPL-3.0-or-later" },
    };
    for (const auto& p : properties)
    {
        const auto found = values (p.predicate);
        EXPECT_NE (std::find (found.begin(), found.end(), p.expected), found.end()) << p.predicate;
    }

    const auto description = values (LILV_NS_DOAP "description");
    ASSERT_EQ (description.size(), 1u);
    EXPECT_NE (description[0].find ("guitar multi-effect of four slots"), std::string::npos) << description[0];

    // The framework writes empty addresses for what it does not know, which hosts read as the
    // address of the file itself.
    const Node name (lilv_plugin_get_author_name (plugin)), homepage (lilv_plugin_get_author_homepage (plugin)),
        email (lilv_plugin_get_author_email (plugin));
    EXPECT_EQ (text (name.get()), "Velmora");
    EXPECT_EQ (text (homepage.get()), "https://velmora.audio");
    EXPECT_TRUE (email == nullptr) << text (email.get());
}

// Exactly the library, by category and name (the framework's own entry for the plug-in's one
// program restores nothing and is gone), each with the state the plug-in writes for the preset,
// in the framework client's property: its base-64 text of the plug-in's chunk.
TEST_F (Lv2Bundle, ListsEveryLibraryPresetWithTheStateThePluginWritesForIt)
{
    const auto listed = listedPresets();
    std::vector<std::string> labels, expected;
    for (const auto& entry : listed)
        labels.push_back (entry.first);
    for (const auto& p : presetsound::factoryPresets())
        expected.push_back (labelOf (p));
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (labels, expected);

    const auto stateKey = uri ((pluginUri + ":StateString").c_str());
    for (const auto& p : presetsound::factoryPresets())
    {
        const auto it = listed.find (labelOf (p));
        if (it == listed.end())
            continue;
        const Node state (lilv_world_get (world, it->second.get(), uri (LV2_STATE__state).get(), nullptr));
        const Node value (lilv_world_get (world, state.get(), stateKey.get(), nullptr));
        ASSERT_TRUE (value != nullptr && lilv_node_is_string (value.get())) << labelOf (p);
        juce::MemoryBlock chunk;
        EXPECT_TRUE (chunk.fromBase64Encoding (lilv_node_as_string (value.get()))) << labelOf (p);
        EXPECT_EQ (chunk, presetsound::libraryState (p)) << labelOf (p);
    }
}

class Lv2PresetSound : public Lv2Bundle, public ::testing::WithParamInterface<FactoryPreset>
{
};

// The host's path: the preset's state read from the bundle, then handed to a new instance
// through the plug-in's state interface, with no library beside the plug-in to look the
// preset up in.
TEST_P (Lv2PresetSound, AppliedByTheHostSoundsLikeTheLibrary)
{
    const auto listed = listedPresets();
    const auto it = listed.find (labelOf (GetParam()));
    ASSERT_NE (it, listed.end());

    UridMap urids;
    LilvState* state = lilv_state_new_from_world (world, &urids.mapFeature, it->second.get());
    ASSERT_NE (state, nullptr);

    const int32_t blockLength = presetsound::blockSize, sequenceSize = 65536;
    const float rate = (float) presetsound::sampleRate;
    const LV2_URID intType = urids.map (LV2_ATOM__Int);
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), urids.map (LV2_ATOM__Float), &rate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature { LV2_URID__map, &urids.mapFeature }, unmapFeature { LV2_URID__unmap, &urids.unmapFeature },
        optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) },
        boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    EXPECT_TRUE (presetsound::soundsLikeLibrary (GetParam(), [&]() -> presetsound::ProcessBlock
    {
        auto instance = std::make_shared<Instance> (plugin, world, urids, features);
        if (instance->instance == nullptr)
            return {};
        lilv_state_restore (state, instance->instance, nullptr, nullptr, 0, features);
        lilv_instance_activate (instance->instance);
        return [instance] (juce::AudioBuffer<float>& block) { instance->process (block); };
    }));

    lilv_state_free (state);
}

INSTANTIATE_TEST_SUITE_P (Presets, Lv2PresetSound, ::testing::ValuesIn (presetsound::soundChecked), presetsound::testName);
} // namespace
