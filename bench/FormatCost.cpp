// What each plug-in format costs on top of our processor. One instance, 48 kHz, 128-frame
// stereo blocks fed from the guitar clip, with every slot off ("idle") and with the default
// chain (slot 1 with its first gadget), reached four ways:
//
//   direct        the processor linked into this program, as fretwerk_bench uses it;
//   VST2          the built library through its C entry point, as a VST2 host calls it;
//   VST3 host     the built bundle loaded and called through the framework's VST3 hosting
//                 (its processBlock: the host's parameters, MIDI and transport turned into VST3 ones);
//   VST3 process  the same instance's IAudioProcessor::process called with a ProcessData this
//                 program keeps ready (empty parameter and event lists, a transport), so that
//                 the framework's host side is left out and only the plug-in's part remains.
//
// A stretch of blocks is timed as a whole by the CPU time of the process, less the same loop
// without the plug-in call (reading a CPU clock is a system call that costs about as much as
// an idle block). All paths are timed in turn, round after round; the cheapest round counts.
//
//   fretwerk_formats [--markdown FILE] [--seconds S] [--rounds N]
//
// For an instruction count per function, one path runs a number of blocks inside a function
// of its own, which callgrind can be told to count alone:
//
//   valgrind --tool=callgrind --toggle-collect='*profiledBlocks*' fretwerk_formats
//       --profile direct|vst2|vst3-host|vst3-process [--chain default] [--blocks N]

#include "BenchSupport.h"
#include "StretchTiming.h"
#include "core/FretwerkAudioProcessor.h"
#include "core/ParameterXml.h"
#include "core/StateChunk.h"
#include "tests/host/PluginLibrary.h"
#include "tests/host/Vst2Interface.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using bench::fixed;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr double tempo = 120.0;
constexpr int numSlots = FretwerkAudioProcessor::numSlots;

// The parameter that switches slot s (from 0) on or off.
int enabledIndex (int slot) { return ParameterBank::indexOf (slot, ParameterBank::enabled); }

//==============================================================================================
// The host's side of every block: the next stretch of the clip in both channels and a playing
// transport at a steady tempo. Every path is given the same.
struct HostBlock
{
    bench::SignalCursor clip;
    juce::int64 samplePosition = 0;
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);

    void next()
    {
        clip.next (left.data(), right.data(), blockSize);
        samplePosition += blockSize;
    }

    double quarterNotes() const { return (double) samplePosition / sampleRate * tempo / 60.0; }
};

// The transport as the framework's processors read it (the direct path, and the framework's
// VST3 host, which turns it into the VST3 process context).
class Transport final : public juce::AudioPlayHead
{
public:
    explicit Transport (const HostBlock& b) : block (b) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (tempo);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (block.samplePosition);
        info.setTimeInSeconds ((double) block.samplePosition / sampleRate);
        info.setPpqPosition (block.quarterNotes());
        info.setIsPlaying (true);
        return info;
    }

private:
    const HostBlock& block;
};

// One way of reaching the plug-in. prepare is the host's work before a call (both timed
// loops do it); process is the call being measured.
struct Path
{
    virtual ~Path() = default;
    virtual void setSlot (int slot, bool on) = 0;
    virtual void prepare() = 0;
    virtual void process() = 0;
    // The state the plug-in hands its host, in whatever wrapping the format adds.
    virtual juce::MemoryBlock state() = 0;

    std::string name, note;
    std::vector<double> idle, chain;   // percent per round
};

//==============================================================================================
class DirectPath final : public Path
{
public:
    explicit DirectPath (HostBlock& b) : block (b), transport (b)
    {
        name = "direct";
        note = "processBlock of the processor linked into this program";
        processor.setPlayHead (&transport);
        processor.prepareToPlay (sampleRate, blockSize);
        midi.ensureSize (2048);
    }

    void setSlot (int slot, bool on) override { processor.setParameter (enabledIndex (slot), on ? 1.0f : 0.0f); }

    void prepare() override
    {
        buffer.copyFrom (0, 0, block.left.data(), blockSize);
        buffer.copyFrom (1, 0, block.right.data(), blockSize);
    }

    void process() override { processor.processBlock (buffer, midi); }

    juce::MemoryBlock state() override
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }

private:
    HostBlock& block;
    Transport transport;
    FretwerkAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

//==============================================================================================
#ifdef FRETWERK_VST2_LIBRARY
// The VST2 host: the time information it hands out is filled before each call, as a host
// keeps it up to date with its transport.
alignas (8) unsigned char vst2TimeInfo[vst2::timeInfoSize] {};

std::intptr_t vst2HostCallback (void*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    switch (opcode)
    {
        case vst2::hostVersion: return 2400;
        case vst2::hostGetTime: return (std::intptr_t) vst2TimeInfo;
        default:                return 0;
    }
}

class Vst2Path final : public Path
{
public:
    explicit Vst2Path (HostBlock& b) : block (b)
    {
        name = "VST2";
        note = "processReplacing of the built library, separate input and output buffers";
        library = pluginlibrary::open (FRETWERK_VST2_LIBRARY);
        auto entry = library != nullptr ? reinterpret_cast<vst2::EntryPoint> (pluginlibrary::find (library, "VSTPluginMain")) : nullptr;
        effect = entry != nullptr ? entry (vst2HostCallback) : nullptr;
        if (effect == nullptr)
        {
            problem = std::string ("cannot load ") + FRETWERK_VST2_LIBRARY + ": " + pluginlibrary::lastError();
            return;
        }
        dispatch (vst2::opOpen);
        dispatch (vst2::opSetSampleRate, 0, 0, nullptr, (float) sampleRate);
        dispatch (vst2::opSetBlockSize, 0, blockSize);
        dispatch (vst2::opMainsChanged, 0, 1);
        run = vst2::field<vst2::ProcessReplacing> (effect, vst2::offProcessReplacing);
    }

    ~Vst2Path() override
    {
        if (effect != nullptr)
        {
            dispatch (vst2::opMainsChanged, 0, 0);
            dispatch (vst2::opClose);
        }
    }

    void setSlot (int slot, bool on) override
    {
        vst2::field<vst2::SetParameter> (effect, vst2::offSetParameter) (effect, enabledIndex (slot), on ? 1.0f : 0.0f);
    }

    void prepare() override
    {
        std::copy (block.left.begin(), block.left.end(), in[0].begin());
        std::copy (block.right.begin(), block.right.end(), in[1].begin());
        const double rate = sampleRate, position = (double) block.samplePosition, bpm = tempo, ppq = block.quarterNotes();
        const std::int32_t flags = vst2::timePlaying | vst2::timeTempoValid | timePpqValid;
        std::memcpy (vst2TimeInfo + timeSamplePosition, &position, sizeof (double));
        std::memcpy (vst2TimeInfo + vst2::timeSampleRate, &rate, sizeof (double));
        std::memcpy (vst2TimeInfo + timePpqPosition, &ppq, sizeof (double));
        std::memcpy (vst2TimeInfo + vst2::timeTempo, &bpm, sizeof (double));
        std::memcpy (vst2TimeInfo + vst2::timeFlags, &flags, sizeof (flags));
    }

    void process() override
    {
        float* ins[] = { in[0].data(), in[1].data() };
        float* outs[] = { out[0].data(), out[1].data() };
        run (effect, ins, outs, blockSize);
    }

    juce::MemoryBlock state() override
    {
        void* chunk = nullptr;
        const auto size = dispatch (vst2::opGetChunk, 0, 0, &chunk);
        return chunk != nullptr && size > 0 ? juce::MemoryBlock (chunk, (size_t) size) : juce::MemoryBlock();
    }

    std::string problem;

private:
    // Fields of the time information beyond those the host tests use.
    static constexpr std::size_t timeSamplePosition = 0, timePpqPosition = 24;
    static constexpr std::int32_t timePpqValid = 1 << 9;

    std::intptr_t dispatch (std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return vst2::field<vst2::Dispatcher> (effect, vst2::offDispatcher) (effect, opcode, index, value, ptr, opt);
    }

    HostBlock& block;
    void* library = nullptr;   // stays loaded until the process ends, as in most hosts
    void* effect = nullptr;
    vst2::ProcessReplacing run = nullptr;
    std::vector<float> in[2] = { std::vector<float> (blockSize), std::vector<float> (blockSize) };
    std::vector<float> out[2] = { std::vector<float> (blockSize), std::vector<float> (blockSize) };
};
#endif

//==============================================================================================
// The VST3 bundle loaded through the framework's hosting, shared by both VST3 paths.
struct Vst3Plugin
{
    explicit Vst3Plugin (HostBlock& b) : transport (b)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, FRETWERK_VST3_BUNDLE);
        juce::String error;
        if (! found.isEmpty())
            instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
        if (instance == nullptr)
        {
            problem = "cannot load " FRETWERK_VST3_BUNDLE ": " + error.toStdString();
            return;
        }
        instance->enableAllBuses();
        instance->setPlayHead (&transport);
        instance->prepareToPlay (sampleRate, blockSize);
        for (int slot = 0; slot < numSlots; ++slot)
            for (auto* p : instance->getParameters())
                if (p->getName (64) == "ENABLED-SLOT" + juce::String (slot + 1))
                    enabled[(size_t) slot] = p;
        if (std::find (enabled.begin(), enabled.end(), nullptr) != enabled.end())
            problem = "the VST3 instance has no ENABLED-SLOTn parameters";
    }

    // The framework's host hands a changed value to the plug-in with its next block.
    void setSlot (int slot, bool on) { enabled[(size_t) slot]->setValue (on ? 1.0f : 0.0f); }

    // The component's state inside the preset file the framework's host writes for it.
    juce::MemoryBlock state() const
    {
        struct Visitor final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
            juce::MemoryBlock preset;
        } visitor;
        instance->getExtensions (visitor);
        return visitor.preset;
    }

    Transport transport;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::array<juce::AudioProcessorParameter*, numSlots> enabled {};
    std::string problem;
};

class Vst3HostPath final : public Path
{
public:
    Vst3HostPath (HostBlock& b, Vst3Plugin& p) : block (b), plugin (p)
    {
        name = "VST3 host";
        note = "the framework's VST3 hosting: processBlock of the loaded instance";
        midi.ensureSize (2048);
    }

    void setSlot (int slot, bool on) override { plugin.setSlot (slot, on); }

    void prepare() override
    {
        buffer.copyFrom (0, 0, block.left.data(), blockSize);
        buffer.copyFrom (1, 0, block.right.data(), blockSize);
    }

    void process() override { plugin.instance->processBlock (buffer, midi); }
    juce::MemoryBlock state() override { return plugin.state(); }

private:
    HostBlock& block;
    Vst3Plugin& plugin;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

namespace sv = Steinberg::Vst;

// Lists that hold nothing, for a host that has no parameter changes or events to pass. The
// plug-in still asks them, and scans its own values for changes to report in the output list.
struct NoParameterChanges final : sv::IParameterChanges
{
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override { *object = nullptr; return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override  { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getParameterCount() override { return 0; }
    sv::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32) override { return nullptr; }
    sv::IParamValueQueue* PLUGIN_API addParameterData (const sv::ParamID&, Steinberg::int32& index) override { index = 0; return nullptr; }
};

struct NoEvents final : sv::IEventList
{
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override { *object = nullptr; return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override  { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getEventCount() override { return 0; }
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32, sv::Event&) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API addEvent (sv::Event&) override { return Steinberg::kResultFalse; }
};

class Vst3ProcessPath final : public Path
{
public:
    Vst3ProcessPath (HostBlock& b, Vst3Plugin& p) : block (b), plugin (p)
    {
        name = "VST3 process";
        note = "the same instance's process() with a ready ProcessData: the framework's host side left out";
        struct Visitor final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            sv::IComponent* component = nullptr;
        } visitor;
        plugin.instance->getExtensions (visitor);
        if (visitor.component != nullptr)
            visitor.component->queryInterface (sv::IAudioProcessor::iid, (void**) &processor);

        inputs.numChannels = outputs.numChannels = 2;
        inputs.channelBuffers32 = inPointers;
        outputs.channelBuffers32 = outPointers;
        data.processMode = sv::kRealtime;
        data.symbolicSampleSize = sv::kSample32;
        data.numSamples = blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputs;
        data.outputs = &outputs;
        data.inputParameterChanges = &inChanges;
        data.outputParameterChanges = &outChanges;
        data.inputEvents = &inEvents;
        data.outputEvents = &outEvents;
        data.processContext = &context;
        context.sampleRate = sampleRate;
        context.tempo = tempo;
        context.timeSigNumerator = context.timeSigDenominator = 4;
        context.state = sv::ProcessContext::kPlaying | sv::ProcessContext::kTempoValid
                      | sv::ProcessContext::kProjectTimeMusicValid | sv::ProcessContext::kTimeSigValid;
    }

    ~Vst3ProcessPath() override
    {
        if (processor != nullptr)
            processor->release();
    }

    bool ready() const { return processor != nullptr; }

    // The value reaches the plug-in through one block of the framework's host; this path's
    // own process calls carry no parameter changes.
    void setSlot (int slot, bool on) override
    {
        plugin.setSlot (slot, on);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        buffer.clear();
        plugin.instance->processBlock (buffer, midi);
    }

    void prepare() override
    {
        std::copy (block.left.begin(), block.left.end(), in[0].begin());
        std::copy (block.right.begin(), block.right.end(), in[1].begin());
        context.projectTimeSamples = block.samplePosition;
        context.projectTimeMusic = block.quarterNotes();
    }

    void process() override { processor->process (data); }
    juce::MemoryBlock state() override { return plugin.state(); }

private:
    HostBlock& block;
    Vst3Plugin& plugin;
    sv::IAudioProcessor* processor = nullptr;
    std::vector<float> in[2] = { std::vector<float> (blockSize), std::vector<float> (blockSize) };
    std::vector<float> out[2] = { std::vector<float> (blockSize), std::vector<float> (blockSize) };
    float* inPointers[2] = { in[0].data(), in[1].data() };
    float* outPointers[2] = { out[0].data(), out[1].data() };
    sv::AudioBusBuffers inputs {}, outputs {};
    sv::ProcessContext context {};
    NoParameterChanges inChanges, outChanges;
    NoEvents inEvents, outEvents;
    sv::ProcessData data {};
};

//==============================================================================================
// Processes numBlocks blocks; returns the CPU seconds the plug-in calls cost
// (bench::stretchCost). The host-only pass leaves the clip and the transport where it found
// them, so the plug-in hears every block once.
double timeStretch (HostBlock& block, Path& path, int numBlocks)
{
    return bench::stretchCost ([&] (bool callPlugin)
    {
        const auto position = block.clip.position;
        const auto samplePosition = block.samplePosition;
        for (int b = 0; b < numBlocks; ++b)
        {
            block.next();
            path.prepare();
            if (callPlugin)
                path.process();
        }
        if (! callPlugin)
        {
            block.clip.position = position;
            block.samplePosition = samplePosition;
        }
    });
}

// Which slots a plug-in's state says are on. The state chunk is found by its magic number
// wherever the format put it; nothing if there is none.
std::optional<std::array<bool, numSlots>> slotsInState (const juce::MemoryBlock& state)
{
    const auto* bytes = static_cast<const char*> (state.getData());
    for (size_t at = 0; at + 8 < state.getSize(); ++at)
    {
        juce::uint32 magic = 0;
        std::memcpy (&magic, bytes + at, sizeof (magic));
        if (juce::ByteOrder::swapIfBigEndian (magic) != StateChunk::magicNumber)
            continue;
        if (auto xml = ParameterXml::parseDocument (bytes + at + 8, state.getSize() - at - 8))
        {
            ParameterBank bank;
            ParameterXml::readParameters (*xml, bank, ParameterBank::numParameters);
            std::array<bool, numSlots> on {};
            for (int slot = 0; slot < numSlots; ++slot)
                on[(size_t) slot] = bank.getPlainValue (enabledIndex (slot)) > 0.5f;
            return on;
        }
    }
    return std::nullopt;
}

// Switches the slots for the idle instance (all off) or the default chain (slot 1 alone) and
// lets the change settle. The default gadget at its default settings passes the clip through
// unchanged, so whether the switch landed is read from the plug-in's own state instead.
bool switchChain (HostBlock& block, Path& path, bool chain)
{
    for (int slot = 0; slot < numSlots; ++slot)
        path.setSlot (slot, chain && slot == 0);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    for (int b = 0; b < (int) (0.5 * sampleRate / blockSize); ++b)
    {
        block.next();
        path.prepare();
        path.process();
    }
    const auto on = slotsInState (path.state());
    return on.has_value() && *on == std::array<bool, numSlots> { chain, false, false, false };
}

// Kept out of line under its own name, for callgrind's --toggle-collect.
__attribute__ ((noinline)) void profiledBlocks (HostBlock& block, Path& path, int numBlocks)
{
    for (int b = 0; b < numBlocks; ++b)
    {
        block.next();
        path.prepare();
        path.process();
    }
}

//==============================================================================================
struct Options
{
    std::string markdown, profile;
    // Long stretches: an idle block takes well under a microsecond, and the machine is shared.
    double seconds = 300.0;
    int rounds = 7, blocks = 4000;
    bool chain = false;   // for --profile: the default chain instead of the idle instance
};

Options parseOptions (int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--markdown")     options.markdown = value;
        else if (key == "--seconds") options.seconds = std::max (1.0, std::atof (value.c_str()));
        else if (key == "--rounds")  options.rounds = std::max (1, std::atoi (value.c_str()));
        else if (key == "--profile") options.profile = value;
        else if (key == "--blocks")  options.blocks = std::max (1, std::atoi (value.c_str()));
        else if (key == "--chain")   options.chain = value == "default";
    }
    return options;
}

double cheapest (const std::vector<double>& v) { return v.empty() ? -1.0 : *std::min_element (v.begin(), v.end()); }

// Percent of one core to microseconds per 128-frame block.
double microsecondsPerBlock (double percent) { return percent < 0.0 ? -1.0 : percent / 100.0 * blockSize / sampleRate * 1.0e6; }

std::string report (const std::vector<Path*>& paths, int rounds, double audioSeconds, const std::vector<std::string>& problems)
{
    double directIdle = -1.0, directChain = -1.0, hostIdle = -1.0, hostChain = -1.0, processIdle = -1.0, processChain = -1.0;
    for (auto* p : paths)
    {
        if (p->name == "direct")        { directIdle = cheapest (p->idle); directChain = cheapest (p->chain); }
        if (p->name == "VST3 host")     { hostIdle = cheapest (p->idle); hostChain = cheapest (p->chain); }
        if (p->name == "VST3 process")  { processIdle = cheapest (p->idle); processChain = cheapest (p->chain); }
    }
    auto less = [] (double a, double b) { return a < 0.0 || b < 0.0 ? -1.0 : std::max (0.0, a - b); };
    // Signed: a share within the noise of the measurement can come out below zero.
    auto share = [] (double a, double b) { return a < 0.0 || b < 0.0 ? std::string ("-") : (a < b ? "-" + fixed (b - a, 4) : fixed (a - b, 4)); };

    std::ostringstream out;
    out << "## What each plug-in format adds\n\n"
        << "One instance at 48 kHz in 128-frame stereo blocks fed the guitar clip, with every slot off (idle) "
           "and with the default chain (slot 1, its first gadget), in percent of one core per second of audio: "
           "the CPU time of the process over a stretch of calls less the host's own loop over the same stretch, "
           "the cheapest of " << rounds << " rounds of " << fixed (audioSeconds, 0) << " s each. The host hands every "
           "path a playing transport at 120 BPM and no MIDI or parameter changes. The client's share is a path's "
           "figure less the direct one. \"VST3 host\" goes through the framework's VST3 hosting, whose host side "
           "is part of its figure; \"VST3 process\" calls the same instance's process() with a ProcessData kept "
           "ready, so its share is the plug-in's client alone, and the difference between the two is the "
           "framework's host side.\n\n"
        << "| format | how it is called | idle % | idle µs per block | default chain % | client's share idle % | client's share default chain % |\n"
        << "|---|---|---:|---:|---:|---:|---:|\n";
    for (auto* p : paths)
    {
        const double idle = cheapest (p->idle), chain = cheapest (p->chain);
        const bool direct = p->name == "direct";
        out << "| " << p->name << " | " << p->note << " | " << fixed (idle, 4) << " | " << fixed (microsecondsPerBlock (idle), 2)
            << " | " << fixed (chain, 3) << " | " << (direct ? "" : share (idle, directIdle)) << " | "
            << (direct ? "" : share (chain, directChain)) << " |\n";
    }
    if (hostIdle >= 0.0 && processIdle >= 0.0)
        out << "| (VST3 host side) | \"VST3 host\" less \"VST3 process\": the framework's hosting, not the plug-in | "
            << fixed (less (hostIdle, processIdle), 4) << " | " << fixed (microsecondsPerBlock (less (hostIdle, processIdle)), 2)
            << " | " << fixed (less (hostChain, processChain), 3) << " | | |\n";
    for (const auto& problem : problems)
        out << "\n" << problem << "\n";
    return out.str();
}

int profile (HostBlock& block, const std::vector<Path*>& paths, const Options& options)
{
    for (auto* p : paths)
    {
        std::string key = p->name;
        std::transform (key.begin(), key.end(), key.begin(), [] (char c) { return c == ' ' ? '-' : (char) std::tolower ((unsigned char) c); });
        if (key != options.profile)
            continue;
        if (! switchChain (block, *p, options.chain))
        {
            std::fprintf (stderr, "fretwerk_formats: %s: the switch did not land\n", p->name.c_str());
            return 1;
        }
        profiledBlocks (block, *p, options.blocks);
        std::fprintf (stderr, "fretwerk_formats: %d %s blocks of %s\n", options.blocks, options.chain ? "default-chain" : "idle", p->name.c_str());
        return 0;
    }
    std::fprintf (stderr, "fretwerk_formats: no path named %s (direct, vst2, vst3-host, vst3-process)\n", options.profile.c_str());
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parseOptions (argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;

    HostBlock block;

    std::vector<std::string> problems;
    std::vector<Path*> paths;
    DirectPath direct (block);
    paths.push_back (&direct);
   #ifdef FRETWERK_VST2_LIBRARY
    Vst2Path vst2 (block);
    if (vst2.problem.empty())
        paths.push_back (&vst2);
    else
        problems.push_back ("VST2 not measured: " + vst2.problem);
   #endif
    Vst3Plugin vst3 (block);
    std::unique_ptr<Vst3HostPath> vst3Host;
    std::unique_ptr<Vst3ProcessPath> vst3Process;
    if (vst3.problem.empty())
    {
        vst3Host = std::make_unique<Vst3HostPath> (block, vst3);
        vst3Process = std::make_unique<Vst3ProcessPath> (block, vst3);
        paths.push_back (vst3Host.get());
        if (vst3Process->ready())
            paths.push_back (vst3Process.get());
        else
            problems.push_back ("VST3 process not measured: the instance gave no IAudioProcessor");
    }
    else
        problems.push_back ("VST3 not measured: " + vst3.problem);

    if (! options.profile.empty())
        return profile (block, paths, options);

    const int numBlocks = (int) (options.seconds * sampleRate / blockSize);
    const double audioSeconds = (double) numBlocks * blockSize / sampleRate;
    for (int round = 0; round < options.rounds; ++round)
    {
        for (bool chain : { false, true })
        {
            for (auto* p : paths)
            {
                // A switch that did not land would measure the wrong thing.
                if (! switchChain (block, *p, chain))
                {
                    std::fprintf (stderr, "fretwerk_formats: %s: the plug-in's state does not show the %s\n", p->name.c_str(),
                                  chain ? "default chain" : "idle instance");
                    return 1;
                }
                const double percent = 100.0 * timeStretch (block, *p, numBlocks) / audioSeconds;
                (chain ? p->chain : p->idle).push_back (percent);
                std::fprintf (stderr, "round %d  %-13s %-13s %8.4f %%\n", round + 1, p->name.c_str(), chain ? "default chain" : "idle", percent);
            }
        }
    }

    const auto text = report (paths, options.rounds, audioSeconds, problems);
    if (options.markdown.empty())
        std::fputs (text.c_str(), stdout);
    else
        std::ofstream (options.markdown) << text;
    return 0;
}
