// A small LV2 host that times our own LV2 build against established LV2 effects of the same
// kinds, all fed the same guitar clip at 48 kHz in 128-frame blocks, one after another in one
// run. A stretch of run calls is timed as a whole by the CPU time of the process (so a
// plug-in's own worker threads count), less the host's own work on the same stretch.
//
//   fretwerk_peers BUNDLE_DIR [--markdown FILE] [--seconds S] [--rounds N]
//
// Our plug-in selects its gadget through the host parameter ALGO-SLOT1. The framework's LV2
// client exposes parameters as patch properties, not control ports, so the host sends one
// patch:Set object (property = the parameter's URI found through its rdfs:label, value = the
// normalised float) on the plug-in's atom input before warming up. That needs no state file,
// is the message the framework's own client reads every block, and cannot silently pick a
// wrong parameter: the run stops if the label is not found.

#include "StretchTiming.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using bench::fixed;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr int atomCapacity = 65536;

//==========================================================================================
// The clip as mono floats. Only plain 16-bit PCM is read: that is what the clip is.
std::vector<float> readWav (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
        return samples;

    auto u16 = [&] (size_t at) { return (unsigned) (uint8_t) bytes[at] | ((unsigned) (uint8_t) bytes[at + 1] << 8); };
    auto u32 = [&] (size_t at) { return u16 (at) | (u16 (at + 2) << 16); };

    unsigned channels = 1, bits = 16;
    for (size_t pos = 12; pos + 8 <= bytes.size();)
    {
        const unsigned size = u32 (pos + 4);
        const size_t body = pos + 8;
        if (std::memcmp (bytes.data() + pos, "fmt ", 4) == 0 && body + 16 <= bytes.size())
        {
            channels = std::max (1u, u16 (body + 2));
            bits = u16 (body + 14);
        }
        else if (std::memcmp (bytes.data() + pos, "data", 4) == 0 && (bits == 16 || bits == 24))
        {
            // First channel only; 24-bit samples are widened into the top of 32 bits.
            const size_t end = std::min (bytes.size(), body + size), frame = (bits / 8) * channels;
            for (size_t at = body; at + frame <= end; at += frame)
                samples.push_back (bits == 16 ? (float) (int16_t) u16 (at) / 32768.0f
                                              : (float) (int32_t) (((unsigned) (uint8_t) bytes[at] << 8) | (u16 (at + 1) << 16)) / 2147483648.0f);
        }
        pos = body + size + (size & 1);
    }
    return samples;
}

// Writes the first frames of the clip as a 16-bit mono WAV file, for peers that convolve
// with a file: they then get the same number of taps as our convolver.
bool writeWav (const std::string& path, const std::vector<float>& samples, int rate)
{
    std::ofstream out (path, std::ios::binary);
    auto put32 = [&] (uint32_t v) { for (int i = 0; i < 4; ++i) out.put ((char) ((v >> (8 * i)) & 0xff)); };
    auto put16 = [&] (uint32_t v) { for (int i = 0; i < 2; ++i) out.put ((char) ((v >> (8 * i)) & 0xff)); };
    const auto bytes = (uint32_t) (samples.size() * 2);
    out.write ("RIFF", 4); put32 (36 + bytes); out.write ("WAVE", 4);
    out.write ("fmt ", 4); put32 (16); put16 (1); put16 (1); put32 ((uint32_t) rate); put32 ((uint32_t) rate * 2); put16 (2); put16 (16);
    out.write ("data", 4); put32 (bytes);
    for (float v : samples)
        put16 ((uint32_t) (uint16_t) (int16_t) std::lround (std::max (-1.0f, std::min (v, 32767.0f / 32768.0f)) * 32768.0f));
    return (bool) out;
}

//==========================================================================================
// Host features: URID mapping, options with the block length, a log, and a worker that
// does its work at once on the calling thread (allowed outside real time), so its CPU time
// counts as part of the run call that scheduled it.
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const auto it = ids.find (uri);
        if (it != ids.end())
            return it->second;
        uris.emplace_back (uri);
        return ids[uri] = (LV2_URID) uris.size();
    }

    const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*> (h)->unmap (id); } };

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
};

int logPrintf (LV2_Log_Handle, LV2_URID, const char* fmt, ...)
{
    va_list args;
    va_start (args, fmt);
    std::vector<char> text (1024);
    const int n = std::vsnprintf (text.data(), text.size(), fmt, args);
    va_end (args);
    std::fprintf (stderr, "  [plug-in] %s", text.data());
    return n;
}

int logVPrintf (LV2_Log_Handle, LV2_URID, const char* fmt, va_list args)
{
    std::fprintf (stderr, "  [plug-in] ");
    return std::vfprintf (stderr, fmt, args);
}

struct Instance;

LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data);

//==========================================================================================
struct Instance
{
    LilvInstance* lilv = nullptr;
    const LV2_Worker_Interface* worker = nullptr;
    std::vector<std::vector<float>> audioIn, audioOut, controls, cvs;
    std::vector<uint32_t> audioInPorts, audioOutPorts;
    std::vector<std::vector<uint8_t>> atomBuffers;
    std::vector<std::pair<uint32_t, bool>> atomPorts;   // port buffer index, is input
    std::vector<std::vector<uint8_t>> responses;
    LV2_Worker_Schedule schedule { this, scheduleWork };
    bool inWork = false;

    ~Instance()
    {
        if (lilv != nullptr)
        {
            lilv_instance_deactivate (lilv);
            lilv_instance_free (lilv);
        }
    }
};

LV2_Worker_Status respond (LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
{
    auto* self = static_cast<Instance*> (handle);
    const auto* bytes = static_cast<const uint8_t*> (data);
    self->responses.emplace_back (bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
{
    auto* self = static_cast<Instance*> (handle);
    if (self->worker == nullptr || self->worker->work == nullptr)
        return LV2_WORKER_ERR_UNKNOWN;
    return self->worker->work (lilv_instance_get_handle (self->lilv), respond, self, size, data);
}

//==========================================================================================
struct Host
{
    Host()
    {
        world = lilv_world_new();
        const float rate = (float) sampleRate;
        const int32_t len = blockSize, seq = atomCapacity;
        static float rateValue;
        static int32_t lenValue, seqValue;
        rateValue = rate;
        lenValue = len;
        seqValue = seq;
        options = {
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &lenValue },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &lenValue },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &lenValue },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), urids.map (LV2_ATOM__Int), &seqValue },
            { LV2_OPTIONS_INSTANCE, 0, urids.map ("http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof (float), urids.map (LV2_ATOM__Float), &rateValue },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
        };
        log.handle = nullptr;
        log.printf = logPrintf;
        log.vprintf = logVPrintf;
    }

    ~Host() { lilv_world_free (world); }

    void loadAll (const std::string& ownBundle)
    {
        lilv_world_load_all (world);
        std::string uri = "file://" + ownBundle;
        if (uri.back() != '/')
            uri += '/';
        LilvNode* bundle = lilv_new_uri (world, uri.c_str());
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);
    }

    const LilvPlugin* find (const std::string& uri) const
    {
        LilvNode* node = lilv_new_uri (world, uri.c_str());
        const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
        lilv_node_free (node);
        return plugin;
    }

    // One instance with every port connected; control inputs at their defaults.
    std::unique_ptr<Instance> instantiate (const LilvPlugin* plugin, std::string& problem)
    {
        auto inst = std::make_unique<Instance>();
        const LV2_Feature mapF { LV2_URID__map, &urids.mapFeature };
        const LV2_Feature unmapF { LV2_URID__unmap, &urids.unmapFeature };
        const LV2_Feature optF { LV2_OPTIONS__options, options.data() };
        const LV2_Feature logF { LV2_LOG__log, &log };
        const LV2_Feature boundedF { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature fixedF { LV2_BUF_SIZE__fixedBlockLength, nullptr };
        const LV2_Feature powF { LV2_BUF_SIZE__powerOf2BlockLength, nullptr };
        const LV2_Feature schedF { LV2_WORKER__schedule, &inst->schedule };
        const LV2_Feature defaultStateF { LV2_STATE__loadDefaultState, nullptr };
        const LV2_Feature* features[] = { &mapF, &unmapF, &optF, &logF, &boundedF, &fixedF, &powF, &schedF, &defaultStateF, nullptr };

        inst->lilv = lilv_plugin_instantiate (plugin, sampleRate, features);
        if (inst->lilv == nullptr)
        {
            problem = "could not be instantiated";
            return nullptr;
        }
        if (lilv_plugin_has_extension_data (plugin, lilv_new_uri (world, LV2_WORKER__interface)))
            inst->worker = static_cast<const LV2_Worker_Interface*> (lilv_instance_get_extension_data (inst->lilv, LV2_WORKER__interface));

        LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
        LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
        LilvNode* cvClass = lilv_new_uri (world, LV2_CORE__CVPort);
        LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
        LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);

        const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
        std::vector<float> mins (numPorts), maxs (numPorts), defs (numPorts);
        lilv_plugin_get_port_ranges_float (plugin, mins.data(), maxs.data(), defs.data());
        inst->controls.assign (numPorts, std::vector<float> (1, 0.0f));

        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
            const bool isInput = lilv_port_is_a (plugin, port, inputClass);
            if (lilv_port_is_a (plugin, port, audioClass))
            {
                auto& list = isInput ? inst->audioIn : inst->audioOut;
                list.emplace_back (blockSize, 0.0f);
                (isInput ? inst->audioInPorts : inst->audioOutPorts).push_back (i);
                lilv_instance_connect_port (inst->lilv, i, list.back().data());
            }
            else if (lilv_port_is_a (plugin, port, controlClass))
            {
                float v = std::isnan (defs[i]) ? (std::isnan (mins[i]) ? 0.0f : mins[i]) : defs[i];
                inst->controls[i][0] = v;
                lilv_instance_connect_port (inst->lilv, i, inst->controls[i].data());
            }
            else if (lilv_port_is_a (plugin, port, cvClass))
            {
                inst->cvs.emplace_back (blockSize, 0.0f);
                lilv_instance_connect_port (inst->lilv, i, inst->cvs.back().data());
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                inst->atomBuffers.emplace_back (atomCapacity + sizeof (LV2_Atom_Sequence), 0);
                inst->atomPorts.push_back ({ (uint32_t) inst->atomBuffers.size() - 1, isInput });
                lilv_instance_connect_port (inst->lilv, i, inst->atomBuffers.back().data());
            }
            else
            {
                lilv_instance_connect_port (inst->lilv, i, nullptr);
            }
        }
        // Buffers were moved while the lists grew: connect every buffer again at its final place.
        size_t a = 0, o = 0, c = 0, at = 0;
        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
            const bool isInput = lilv_port_is_a (plugin, port, inputClass);
            if (lilv_port_is_a (plugin, port, audioClass))
                lilv_instance_connect_port (inst->lilv, i, (isInput ? inst->audioIn[a++] : inst->audioOut[o++]).data());
            else if (lilv_port_is_a (plugin, port, cvClass))
                lilv_instance_connect_port (inst->lilv, i, inst->cvs[c++].data());
            else if (lilv_port_is_a (plugin, port, atomClass))
                lilv_instance_connect_port (inst->lilv, i, inst->atomBuffers[at++].data());
        }

        lilv_node_free (audioClass);
        lilv_node_free (controlClass);
        lilv_node_free (cvClass);
        lilv_node_free (atomClass);
        lilv_node_free (inputClass);

        lilv_instance_activate (inst->lilv);
        prepareAtoms (*inst);
        return inst;
    }

    // Input sequences empty, output sequences with their full capacity, as before every run.
    void prepareAtoms (Instance& inst)
    {
        for (auto [index, isInput] : inst.atomPorts)
        {
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (inst.atomBuffers[index].data());
            seq->body.unit = 0;
            seq->body.pad = 0;
            if (isInput)
            {
                seq->atom.type = urids.map (LV2_ATOM__Sequence);
                seq->atom.size = sizeof (LV2_Atom_Sequence_Body);
            }
            else
            {
                seq->atom.type = urids.map (LV2_ATOM__Chunk);
                seq->atom.size = atomCapacity;
            }
        }
    }

    // Writes one patch:Set of the property into the first atom input of the instance; the
    // value is written by the given function into the forge.
    template <typename WriteValue>
    bool sendPatchSetWith (Instance& inst, LV2_URID property, WriteValue&& writeValue)
    {
        for (auto [index, isInput] : inst.atomPorts)
        {
            if (! isInput)
                continue;
            auto& buffer = inst.atomBuffers[index];
            LV2_Atom_Forge forge;
            lv2_atom_forge_init (&forge, &urids.mapFeature);
            lv2_atom_forge_set_buffer (&forge, buffer.data(), buffer.size());
            LV2_Atom_Forge_Frame seqFrame, objFrame;
            lv2_atom_forge_sequence_head (&forge, &seqFrame, 0);
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &objFrame, 0, urids.map (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, property);
            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
            writeValue (forge);
            lv2_atom_forge_pop (&forge, &objFrame);
            lv2_atom_forge_pop (&forge, &seqFrame);
            return true;
        }
        return false;
    }

    bool sendPatchSet (Instance& inst, LV2_URID property, float value)
    {
        return sendPatchSetWith (inst, property, [value] (LV2_Atom_Forge& f) { lv2_atom_forge_float (&f, value); });
    }

    // Hands a path property to the plug-in the way a session restore would: through its state
    // interface. Returns false when the plug-in has none or refuses.
    bool restorePath (Instance& inst, LV2_URID property, const std::string& path)
    {
        const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (inst.lilv, LV2_STATE__interface));
        if (state == nullptr || state->restore == nullptr)
            return false;
        struct Source { LV2_URID key, type; const std::string* value; } source { property, urids.map (LV2_ATOM__Path), &path };
        auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
        {
            const auto* src = static_cast<const Source*> (handle);
            if (key != src->key)
                return nullptr;
            *size = src->value->size() + 1;
            *type = src->type;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return src->value->c_str();
        };
        const LV2_Feature scheduleFeature { LV2_WORKER__schedule, &inst.schedule };
        const LV2_Feature* features[] = { &scheduleFeature, nullptr };
        return state->restore (lilv_instance_get_handle (inst.lilv), retrieve, &source, 0, features) == LV2_STATE_SUCCESS;
    }

    bool sendPatchSetPath (Instance& inst, LV2_URID property, const std::string& path)
    {
        return sendPatchSetWith (inst, property, [&path] (LV2_Atom_Forge& f) {
            lv2_atom_forge_path (&f, path.c_str(), (uint32_t) path.size());
        });
    }

    // The URI of the patch property whose label is the given text, or "" when there is none.
    std::string findParameter (const LilvPlugin* plugin, const std::string& label)
    {
        lilv_plugin_get_num_ports (plugin);   // makes lilv read the plug-in's data files
        LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
        LilvNode* rdfsLabel = lilv_new_uri (world, "http://www.w3.org/2000/01/rdf-schema#label");
        LilvNodes* params = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable, nullptr);
        std::string found;
        LILV_FOREACH (nodes, it, params)
        {
            const LilvNode* param = lilv_nodes_get (params, it);
            if (LilvNode* name = lilv_world_get (world, param, rdfsLabel, nullptr))
            {
                if (label == lilv_node_as_string (name))
                    found = lilv_node_as_uri (param);
                lilv_node_free (name);
            }
        }
        lilv_nodes_free (params);
        lilv_node_free (writable);
        lilv_node_free (rdfsLabel);
        return found;
    }

    LilvWorld* world = nullptr;
    UridMap urids;
    std::vector<LV2_Options_Option> options;
    LV2_Log_Log log {};
};

//==========================================================================================
// One measured entry: a set of instances (two for a mono effect, one per channel) fed the
// clip, optionally after a patch:Set.
struct Entry
{
    std::string kind, label, uri, note, problem;
    bool ours = false;
    float algoValue = 0.0f, hotValue = 0.0f, enabledValue = 1.0f;   // our slot 1
    std::string filePath, fileProperty;
    std::vector<Instance*> instances;
    std::vector<double> percents;   // per round
    double largestChange = 0.0;     // output against input during the warm-up
    double inputEnergy = 0.0, outputEnergy = 0.0;   // during the warm-up
    double percent() const { return percents.empty() ? -1.0 : *std::min_element (percents.begin(), percents.end()); }
};

struct Runner
{
    Host& host;
    const std::vector<float>& clip;
    size_t position = 0;
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);

    void nextInput()
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = right[(size_t) i] = clip[position];
            position = (position + 1) % clip.size();
        }
    }

    // Processes numBlocks blocks; returns the CPU seconds their run calls cost (bench::stretchCost).
    double run (Entry& e, int numBlocks, bool compare = false)
    {
        return bench::stretchCost ([&] (bool callPlugins) { loop (e, numBlocks, callPlugins, compare && callPlugins); });
    }

    void loop (Entry& e, int numBlocks, bool callPlugins, bool compare)
    {
        const size_t startPosition = position;
        for (int b = 0; b < numBlocks; ++b)
        {
            nextInput();
            const bool split = e.instances.size() == 2;
            for (size_t k = 0; k < e.instances.size(); ++k)
            {
                auto& inst = *e.instances[k];
                const auto& source = split ? (k == 0 ? left : right) : left;
                for (size_t c = 0; c < inst.audioIn.size(); ++c)
                    std::copy (source.begin(), source.end(), inst.audioIn[c].begin());
                if (! split && inst.audioIn.size() >= 2)
                    std::copy (right.begin(), right.end(), inst.audioIn[1].begin());
                host.prepareAtoms (inst);
                if (! callPlugins)
                    continue;

                lilv_instance_run (inst.lilv, blockSize);
                if (inst.worker != nullptr && inst.worker->work_response != nullptr)
                    for (auto& r : inst.responses)
                        inst.worker->work_response (lilv_instance_get_handle (inst.lilv), (uint32_t) r.size(), r.data());
                if (inst.worker != nullptr && inst.worker->end_run != nullptr)
                    inst.worker->end_run (lilv_instance_get_handle (inst.lilv));
                inst.responses.clear();
                if (compare && ! inst.audioOut.empty())
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const double in = source[(size_t) i], out = inst.audioOut[0][(size_t) i];
                        e.largestChange = std::max (e.largestChange, std::abs (out - in));
                        e.inputEnergy += in * in;
                        e.outputEnergy += out * out;
                    }
            }
        }
        // The host-only pass leaves the clip where it found it, so the plug-ins hear every block.
        if (! callPlugins)
            position = startPosition;
    }
};

// fileProperty: a patch property that takes the path of a short impulse file, for peers that
// convolve nothing until they are given one.
struct PeerSpec { const char* fileProperty; const char* uri; const char* label; };

// The kinds of effect, our gadget for each (its ALGO index) and the established peers.
struct Pair { const char* kind; int algo; const char* gadget; std::vector<PeerSpec> peers; };

std::vector<Pair> pairs()
{
    return {
        { "plate reverb", 9, "Diduvav Ivero", { { "", "http://plugin.org.uk/swh-plugins/plate", "swh Plate reverb" },
                                                 { "", "urn:dragonfly:plate", "Dragonfly Plate" } } },
        { "phaser", 5, "Rozur Arizoz", { { "", "http://plugin.org.uk/swh-plugins/lfoPhaser", "swh LFO Phaser" },
                                          { "", "http://calf.sourceforge.net/plugins/Phaser", "Calf Phaser" },
                                          { "", "http://guitarix.sourceforge.net/plugins/gx_phaser#_phaser", "guitarix Phaser" } } },
        { "crusher", 7, "Zed Iveridi", { { "", "http://drobilla.net/plugins/mda/Degrade", "mda Degrade" },
                                          { "", "http://calf.sourceforge.net/plugins/Crusher", "Calf Crusher" } } },
        { "comb / flanger", 0, "Rureroveza", { { "", "http://plugin.org.uk/swh-plugins/comb", "swh Comb filter" },
                                                { "", "http://calf.sourceforge.net/plugins/Flanger", "Calf Flanger" } } },
        { "formant / wah", 10, "Vozid Ezuzo Zoved", { { "", "http://guitarix.sourceforge.net/plugins/gxautowah#autowah", "guitarix autowah" },
                                                       { "", "http://drobilla.net/plugins/fomp/autowah", "fomp Auto-wah" } } },
        { "tape", 8, "Dozoreradadod", { { "", "http://calf.sourceforge.net/plugins/TapeSimulator", "Calf Tape Simulator" } } },
        { "gate / tremolo", 1, "Zuzeza", { { "", "http://plugin.org.uk/swh-plugins/gate", "swh Gate" },
                                           { "", "http://calf.sourceforge.net/plugins/Pulsator", "Calf Pulsator" } } },
        { "ladder low-pass", 3, "Zeverodaz", { { "", "http://drobilla.net/plugins/fomp/mvclpf1", "fomp Moog VCF 1" },
                                                { "", "http://drobilla.net/plugins/fomp/mvclpf4", "fomp Moog VCF 4" } } },
        { "short convolution", 4, "Varuroveda", { { "http://gareus.org/oss/lv2/convoLV2#impulse", "http://gareus.org/oss/lv2/convoLV2#Stereo", "x42 convoLV2 (stereo, our 896-tap impulse 0)" },
                                                   { "", "http://guitarix.sourceforge.net/plugins/gx_cabinet#CABINET", "guitarix Cabinet" } } },
        { "tone stack / amp", 11, "Vaduzavadura RA", { { "", "http://guitarix.sourceforge.net/plugins/gx_amp#GUITARIX", "guitarix amp" } } },
        { "rotary speaker", 12, "Dazari Rovazi", { { "", "http://drobilla.net/plugins/mda/Leslie", "mda Leslie" },
                                                    { "", "http://calf.sourceforge.net/plugins/RotarySpeaker", "Calf Rotary Speaker" } } },
        { "transient / swell", 13, "Zudirire", { { "", "http://calf.sourceforge.net/plugins/TransientDesigner", "Calf Transient Designer" } } },
        { "delay", 6, "Deriv Idiviz", { { "", "urn:ardour:a-delay", "a-Delay" },
                                        { "", "http://calf.sourceforge.net/plugins/VintageDelay", "Calf Vintage Delay" } } },
        { "feedback", 2, "Zoruduvodo", {} },
        { "tube", -1, "tube stage (HOT)", { { "", "http://plugin.org.uk/swh-plugins/valve", "swh Valve saturation" },
                                            { "", "http://invadarecords.com/plugins/lv2/tube/mono", "Invada Tube (mono)" } } },
    };
}

//==========================================================================================
// The steps of a run, in the order main takes them.

struct Options
{
    std::string bundle, markdown, wav = FRETWERK_DEMO_WAV, impulseWav = FRETWERK_IMPULSE_WAV;
    double seconds = 8.0;
    int rounds = 3;
    bool verbose = false;
    std::string only;   // a kind to measure alone, for quick checks
};

// The bundle is the first argument; the options follow in pairs of key and value.
Options parseOptions (int argc, char** argv)
{
    Options options;
    options.bundle = argv[1];
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        if (key == "--markdown")      options.markdown = argv[i + 1];
        else if (key == "--seconds")  options.seconds = std::atof (argv[i + 1]);
        else if (key == "--rounds")   options.rounds = std::max (1, std::atoi (argv[i + 1]));
        else if (key == "--wav")      options.wav = argv[i + 1];
        else if (key == "--only")     options.only = argv[i + 1];
        else if (key == "--verbose")  options.verbose = std::string (argv[i + 1]) != "0";
    }
    return options;
}

// Our plug-in: one instance, its first slot switched from gadget to gadget through three of
// its parameters.
struct OwnPlugin
{
    Instance* instance = nullptr;
    LV2_URID algoProperty = 0, hotProperty = 0, enabledProperty = 0;
};

// Finds our bundle and the parameters of its first slot, and instantiates it; on failure the
// instance stays null and problem says why.
OwnPlugin loadOwnPlugin (Host& host, std::vector<std::unique_ptr<Instance>>& owned, std::string& problem)
{
    OwnPlugin own;
    const LilvPlugin* plugin = host.find ("https://velmora.audio/plugins/fretwerk");
    if (plugin == nullptr)
    {
        problem = "our LV2 bundle was not found";
        return own;
    }
    const auto algo = host.findParameter (plugin, "ALGO-SLOT1");
    const auto hot = host.findParameter (plugin, "HOT-SLOT1");
    const auto enabled = host.findParameter (plugin, "ENABLED-SLOT1");
    if (algo.empty() || hot.empty() || enabled.empty())
    {
        problem = "parameters ALGO-SLOT1/HOT-SLOT1/ENABLED-SLOT1 not found in the bundle";
        return own;
    }
    own.algoProperty = host.urids.map (algo.c_str());
    own.hotProperty = host.urids.map (hot.c_str());
    own.enabledProperty = host.urids.map (enabled.c_str());
    if (auto inst = host.instantiate (plugin, problem))
    {
        own.instance = inst.get();
        owned.push_back (std::move (inst));
    }
    return own;
}

// The framework's client costs something every block whatever the slots do: measured with
// slot 1 switched off, it is subtracted from our figures in the "net" column.
Entry clientOverheadEntry (Instance* own)
{
    Entry overhead;
    overhead.kind = "client";
    overhead.label = "Fretwerk, every slot off";
    overhead.ours = true;
    overhead.enabledValue = 0.0f;
    overhead.note = "stereo";
    overhead.instances = { own };
    return overhead;
}

// A short impulse for peers that convolve a file: the first 896 frames of our impulse 0, in
// a temporary folder of its own. Empty if it could not be written.
std::string writeShortImpulse (const std::string& impulseWav)
{
    const auto taps = readWav (impulseWav);
    auto pattern = (std::filesystem::temp_directory_path() / "fretwerk-peers-XXXXXX").string();
    if (taps.empty() || mkdtemp (pattern.data()) == nullptr)
        return {};
    const std::string path = pattern + "/impulse.wav";
    if (! writeWav (path, std::vector<float> (taps.begin(), taps.begin() + (long) std::min<size_t> (896, taps.size())), 44100))
        return {};
    return path;
}

// The file and the folder writeShortImpulse made.
void removeShortImpulse (const std::string& path)
{
    if (path.empty())
        return;
    std::remove (path.c_str());
    std::remove (path.substr (0, path.size() - std::string ("/impulse.wav").size()).c_str());
}

// Our gadget of one kind. The tube entry is the default gadget with HOT on, so it is compared
// as gadget + tube.
Entry ownEntry (const Pair& pair, Instance* own)
{
    Entry mine;
    mine.kind = pair.kind;
    mine.label = std::string ("Fretwerk ") + pair.gadget;
    mine.ours = true;
    mine.algoValue = pair.algo >= 0 ? (float) pair.algo / 13.0f : 0.0f;
    mine.hotValue = pair.algo >= 0 ? 0.0f : 1.0f;
    mine.note = pair.algo >= 0 ? "stereo" : "stereo, default gadget + HOT";
    mine.instances = { own };
    return mine;
}

// A peer of one kind with its instances, or with the reason it has none.
Entry peerEntry (Host& host, const Pair& pair, const PeerSpec& peer, const std::string& shortImpulse,
                 std::vector<std::unique_ptr<Instance>>& owned)
{
    Entry e;
    e.kind = pair.kind;
    e.label = peer.label;
    e.uri = peer.uri;
    if (peer.fileProperty[0] != 0)
    {
        e.fileProperty = peer.fileProperty;
        e.filePath = shortImpulse;
        if (shortImpulse.empty())
            e.note = "no impulse file could be written";
    }
    const LilvPlugin* plugin = host.find (peer.uri);
    if (plugin == nullptr)
    {
        e.problem = "not installed (URI not found)";
        return e;
    }
    auto first = host.instantiate (plugin, e.problem);
    if (first == nullptr)
        return e;
    const size_t ins = first->audioIn.size(), outs = first->audioOut.size();
    e.instances.push_back (first.get());
    owned.push_back (std::move (first));
    if (ins == 1 && outs == 1)
    {
        // A mono effect is run once per channel, so its cost covers stereo as ours does.
        auto second = host.instantiate (plugin, e.problem);
        if (second == nullptr)
        {
            e.instances.clear();
            return e;
        }
        e.instances.push_back (second.get());
        owned.push_back (std::move (second));
        e.note = "mono, run per channel (x2)";
    }
    else
        e.note = std::to_string (ins) + " in / " + std::to_string (outs) + " out";
    return e;
}

// The client's cost first, then per kind our gadget followed by its peers: the report reads
// the entries in this order.
std::vector<Entry> entriesToMeasure (Host& host, Instance* own, const std::string& shortImpulse, const std::string& only,
                                     std::vector<std::unique_ptr<Instance>>& owned)
{
    std::vector<Entry> entries { clientOverheadEntry (own) };
    for (const auto& pair : pairs())
    {
        if (! only.empty() && only != pair.kind)
            continue;
        entries.push_back (ownEntry (pair, own));
        for (const auto& peer : pair.peers)
            entries.push_back (peerEntry (host, pair, peer, shortImpulse, owned));
    }
    return entries;
}

// The file is loaded through the plug-in's worker, which this host runs at once. Some
// plug-ins take a file only through a patch message, others only through a state restore:
// both are offered.
void offerFile (Host& host, Instance& inst, const std::string& property, const std::string& path)
{
    host.restorePath (inst, host.urids.map (property.c_str()), path);
    host.sendPatchSetPath (inst, host.urids.map (property.c_str()), path);
    lilv_instance_run (inst.lilv, blockSize);
    for (auto& r : inst.responses)
        if (inst.worker != nullptr && inst.worker->work_response != nullptr)
            inst.worker->work_response (lilv_instance_get_handle (inst.lilv), (uint32_t) r.size(), r.data());
    inst.responses.clear();
    host.prepareAtoms (inst);
}

// Every peer is warmed up once (its buffers touched, any loading finished), and its output is
// checked against its input: a peer that passes the clip unchanged or falls silent is marked.
void warmUpPeers (Host& host, Runner& runner, std::vector<Entry>& entries, int warmBlocks, bool verbose)
{
    for (auto& e : entries)
    {
        if (e.instances.empty() || e.ours)
            continue;
        if (! e.filePath.empty())
            for (auto* inst : e.instances)
                offerFile (host, *inst, e.fileProperty, e.filePath);
        runner.run (e, warmBlocks, true);
        if (e.largestChange < 1.0e-6)
            e.note += "; output equals input, so this figure is not a fair measure";
        else if (e.outputEnergy < 1.0e-9 * e.inputEnergy)
            e.note += "; output is silent, so this figure is not a fair measure";
        if (verbose)
            std::fprintf (stderr, "warm-up  %-22s %-32s output/input %.1f dB\n", e.kind.c_str(), e.label.c_str(),
                          10.0 * std::log10 ((e.outputEnergy + 1e-30) / (e.inputEnergy + 1e-30)));
    }
}

// Selects the entry's gadget in our slot 1 (a selection resets it) and sets HOT and the slot's
// switch, then lets it settle: the convolving gadgets load their impulses on worker threads
// meanwhile.
void selectOwnGadget (Host& host, Runner& runner, const OwnPlugin& own, Entry& e, int warmBlocks)
{
    for (auto [property, value] : { std::make_pair (own.algoProperty, e.algoValue),
                                     std::make_pair (own.hotProperty, e.hotValue),
                                     std::make_pair (own.enabledProperty, e.enabledValue) })
    {
        host.sendPatchSet (*own.instance, property, value);
        lilv_instance_run (own.instance->lilv, blockSize);
        host.prepareAtoms (*own.instance);
    }
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    runner.run (e, warmBlocks);
}

// All entries are timed in turn, round after round; the cheapest round counts, being the one
// least disturbed by other work on the machine.
void timeRounds (Host& host, Runner& runner, const OwnPlugin& own, std::vector<Entry>& entries, int rounds,
                 int warmBlocks, int timedBlocks, double audioSeconds)
{
    for (int round = 0; round < rounds; ++round)
    {
        for (auto& e : entries)
        {
            if (e.instances.empty())
                continue;
            if (e.ours)
                selectOwnGadget (host, runner, own, e, warmBlocks);
            e.percents.push_back (100.0 * runner.run (e, timedBlocks) / audioSeconds);
            std::fprintf (stderr, "round %d  %-22s %-32s %8.3f %%\n", round + 1, e.kind.c_str(), e.label.c_str(), e.percents.back());
        }
    }
}

// The report: a table of every entry, then one of our targets against the peers. Our "net"
// figure is the raw one less the client's cost with every slot off; for the tube it is the
// default gadget with HOT less the same gadget without.
std::string report (const std::vector<Entry>& entries, int rounds, double audioSeconds)
{
    const double overhead = entries.front().percent();
    double defaultGadget = -1.0;
    for (const auto& e : entries)
        if (e.ours && e.kind == "comb / flanger")
            defaultGadget = e.percent();

    std::ostringstream out;
    out << "## Fretwerk against established LV2 effects\n\n"
        << "Every plug-in ran in this host, one after another, on the same guitar clip (its 44.1 kHz "
           "samples fed at 48 kHz), 128-frame blocks, all controls at their defaults (ours: the gadget's "
           "defaults in slot 1, the other slots off; peers that need an impulse file get the first 896 "
           "frames of our impulse 0). Figures are the CPU time of the process over a stretch of run calls "
           "(worker threads included) less the host's own work on the same stretch, in percent of one core per second of stereo audio, the cheapest of "
        << rounds << " rounds of " << fixed (audioSeconds, 1) << " s each. Ours runs through the "
           "framework's LV2 client: \"raw\" includes the client's own cost per block (" << fixed (overhead, 3)
        << " % with every slot off), \"net\" subtracts it. The tube is measured as the default gadget "
           "with HOT on, less the same gadget with HOT off.\n\n"
        << "| kind | plug-in | channels | CPU % raw | CPU % net | Fretwerk net / this |\n|---|---|---|---:|---:|---:|\n";

    std::ostringstream targets;
    // "Raw" is what a user pays for one instance doing this kind of work; for the tube that is
    // the client and the tube stage alone, without the gadget it was measured behind.
    targets << "\n### Targets against the peers\n\n"
            << "Net: Fretwerk's figure without the client's cost per block; raw: with it, as a user pays it.\n\n"
            << "| kind | Fretwerk net % | Fretwerk raw % | peers' median % | cheapest peer % | net at or below median | net at most 2x cheapest | raw at or below cheapest |\n"
            << "|---|---:|---:|---:|---:|:---:|:---:|:---:|\n";
    int rawMet = 0, rawKinds = 0;

    for (size_t i = 0; i < entries.size();)
    {
        const Entry& mine = entries[i];
        const double raw = mine.percent();
        double net = raw < 0.0 || overhead < 0.0 ? -1.0 : std::max (0.0, raw - overhead);
        if (mine.kind == "tube")
            net = raw < 0.0 || defaultGadget < 0.0 ? -1.0 : std::max (0.0, raw - defaultGadget);
        const double paid = mine.kind == "tube" ? (net < 0.0 || overhead < 0.0 ? -1.0 : overhead + net) : raw;
        std::vector<double> peerCosts;
        size_t j = i + 1;
        out << "| " << mine.kind << " | **" << mine.label << "** | " << mine.note << " | " << fixed (raw, 3) << " | "
            << (mine.kind == "client" ? "" : fixed (net, 3)) << " | |\n";
        for (; j < entries.size() && ! entries[j].ours; ++j)
        {
            const Entry& p = entries[j];
            if (! p.problem.empty())
            {
                out << "| " << p.kind << " | " << p.label << " (`" << p.uri << "`) | - | " << p.problem << " | | - |\n";
                continue;
            }
            const double cost = p.percent();
            peerCosts.push_back (cost);
            out << "| " << p.kind << " | " << p.label << " | " << p.note << " | " << fixed (cost, 3) << " | | "
                << (cost > 0.0 && net >= 0.0 ? fixed (net / cost, 2) : "-") << " |\n";
        }
        if (mine.kind == "client")
        {
            i = j;
            continue;
        }
        if (! peerCosts.empty())
        {
            std::sort (peerCosts.begin(), peerCosts.end());
            const size_t n = peerCosts.size();
            const double median = n % 2 ? peerCosts[n / 2] : 0.5 * (peerCosts[n / 2 - 1] + peerCosts[n / 2]);
            const double cheapest = peerCosts.front();
            const bool rawBelow = paid >= 0.0 && paid <= cheapest;
            rawMet += rawBelow ? 1 : 0;
            ++rawKinds;
            targets << "| " << mine.kind << " | " << fixed (net, 3) << " | " << fixed (paid, 3) << " | " << fixed (median, 3) << " | "
                    << fixed (cheapest, 3) << " | " << (net <= median ? "yes" : "no") << " | " << (net <= 2.0 * cheapest ? "yes" : "no")
                    << " | " << (rawBelow ? "yes" : "no") << " |\n";
        }
        else
            targets << "| " << mine.kind << " | " << fixed (net, 3) << " | " << fixed (paid, 3) << " | - | - | no peer | no peer | no peer |\n";
        i = j;
    }
    targets << "\nRaw at or below the cheapest peer: " << rawMet << " of " << rawKinds << " kinds.\n";
    return out.str() + targets.str();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: fretwerk_peers BUNDLE_DIR [--markdown FILE] [--seconds S] [--rounds N] [--only KIND] [--verbose 1]\n");
        return 2;
    }
    const auto options = parseOptions (argc, argv);

    const auto clip = readWav (options.wav);
    if (clip.empty())
    {
        std::fprintf (stderr, "fretwerk_peers: cannot read %s\n", options.wav.c_str());
        return 1;
    }

    Host host;
    host.loadAll (options.bundle);

    std::vector<std::unique_ptr<Instance>> owned;
    std::string ownProblem;
    const auto own = loadOwnPlugin (host, owned, ownProblem);
    if (own.instance == nullptr)
    {
        std::fprintf (stderr, "fretwerk_peers: %s\n", ownProblem.c_str());
        return 1;
    }

    const auto shortImpulse = writeShortImpulse (options.impulseWav);
    auto entries = entriesToMeasure (host, own.instance, shortImpulse, options.only, owned);

    Runner runner { host, clip };
    const int warmBlocks = (int) (0.5 * sampleRate / blockSize);
    const int timedBlocks = (int) (options.seconds * sampleRate / blockSize);
    const double audioSeconds = (double) timedBlocks * blockSize / sampleRate;

    warmUpPeers (host, runner, entries, warmBlocks, options.verbose);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    timeRounds (host, runner, own, entries, options.rounds, warmBlocks, timedBlocks, audioSeconds);

    const std::string text = report (entries, options.rounds, audioSeconds);
    removeShortImpulse (shortImpulse);
    if (options.markdown.empty())
        std::fputs (text.c_str(), stdout);
    else
        std::ofstream (options.markdown) << text;

    // Plug-ins go before the world that described them.
    owned.clear();
    return 0;
}
