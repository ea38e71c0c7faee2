// Loads the Windows VST3 bundle of Fretwerk and drives it through the VST3 interfaces alone, as
// a VST3 host does: the module's factory, a component with its edit controller, processing with
// the host's parameter changes, and the component's state. The VST2 DLL of the same build is
// loaded into the same process: both wrap one processor, so for the same input and settings
// they must give the same samples.
//
// Only the interface headers of the VST3 SDK that comes with the framework are used, not its
// hosting helpers, so the test sees what a host sees. Host objects live as long as the test
// that made them; the references the plug-in takes on them need no counting.

#include "host/AwkwardValues.h"
#include "host/ParameterNames.h"
#include "host/PluginLibrary.h"
#include "host/Vst2Interface.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Steinberg;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

bool sameId (const TUID a, const TUID b)
{
    return FUnknownPrivate::iidEqual (a, b);
}

std::string ascii (const Vst::TChar* text)
{
    std::string result;
    for (; *text != 0; ++text)
        result += (char) *text;
    return result;
}

// Another interface of a plug-in object, or none.
template <typename Interface>
IPtr<Interface> query (FUnknown* object, const TUID id)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface (id, &found) != kResultOk || found == nullptr)
        return {};
    return owned (static_cast<Interface*> (found));
}

template <typename Interface>
IPtr<Interface> create (IPluginFactory& factory, const TUID classId, const TUID interfaceId)
{
    void* made = nullptr;
    if (factory.createInstance (reinterpret_cast<FIDString> (classId), reinterpret_cast<FIDString> (interfaceId), &made) != kResultOk)
        return {};
    return owned (static_cast<Interface*> (made));
}

//==============================================================================================
// The host's side of the interfaces.
template <typename Interface, const TUID& interfaceId>
class HostObject : public Interface
{
public:
    tresult PLUGIN_API queryInterface (const TUID asked, void** object) override
    {
        const bool offered = sameId (asked, FUnknown_iid) || sameId (asked, interfaceId);
        *object = offered ? static_cast<Interface*> (this) : nullptr;
        return offered ? kResultOk : kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

class HostApplication final : public HostObject<Vst::IHostApplication, Vst::IHostApplication_iid>
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char ours[] = "Fretwerk test host";
        std::copy (std::begin (ours), std::end (ours), name);
        return kResultOk;
    }

    // The component and its controller talk directly, so the host makes no messages for them.
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }
};

// One value for a parameter at the start of a block: a user's edit as the next process call
// brings it.
class ParameterQueue final : public HostObject<Vst::IParamValueQueue, Vst::IParamValueQueue_iid>
{
public:
    ParameterQueue (Vst::ParamID idToSend, double valueToSend) : id (idToSend), value (valueToSend) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
    {
        if (index != 0)
            return kInvalidArgument;
        sampleOffset = 0;
        pointValue = value;
        return kResultOk;
    }

    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

private:
    Vst::ParamID id;
    double value;
};

class ParameterChanges final : public HostObject<Vst::IParameterChanges, Vst::IParameterChanges_iid>
{
public:
    void add (Vst::ParamID id, double value) { queues.emplace_back (id, value); }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < (int32) queues.size() ? &queues[(std::size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

private:
    std::vector<ParameterQueue> queues;
};

// The bytes of a component's state, as a host keeps them in a project.
class MemoryStream final : public HostObject<IBStream, IBStream_iid>
{
public:
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto n = std::min ((std::size_t) std::max (numBytes, 0), bytes.size() - position);
        std::copy_n (bytes.begin() + (std::ptrdiff_t) position, n, static_cast<char*> (buffer));
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = (int32) n;
        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto n = (std::size_t) std::max (numBytes, 0);
        bytes.resize (std::max (bytes.size(), position + n));
        std::copy_n (static_cast<const char*> (buffer), n, bytes.begin() + (std::ptrdiff_t) position);
        position += n;
        if (numBytesWritten != nullptr)
            *numBytesWritten = (int32) n;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 offset, int32 mode, int64* result) override
    {
        const auto from = mode == kIBSeekCur ? (int64) position : mode == kIBSeekEnd ? (int64) bytes.size() : 0;
        if (from + offset < 0 || from + offset > (int64) bytes.size())
            return kInvalidArgument;
        position = (std::size_t) (from + offset);
        return tell (result);
    }

    tresult PLUGIN_API tell (int64* where) override
    {
        if (where != nullptr)
            *where = (int64) position;
        return kResultOk;
    }

    std::vector<char> bytes;

private:
    std::size_t position = 0;
};

//==============================================================================================
struct Stereo
{
    std::vector<float> left, right;
};

Stereo noise (std::size_t length)
{
    std::mt19937 random (17);
    std::uniform_real_distribution<float> d (-0.7f, 0.7f);
    Stereo s { std::vector<float> (length), std::vector<float> (length) };
    for (std::size_t i = 0; i < length; ++i)
    {
        s.left[i] = d (random);
        s.right[i] = d (random);
    }
    return s;
}

// The first sample (counted over both channels) where two renders part, or -1.
long firstDifference (const Stereo& a, const Stereo& b)
{
    for (std::size_t i = 0; i < a.left.size() && i < b.left.size(); ++i)
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i])
            return (long) i;
    return a.left.size() == b.left.size() ? -1 : (long) std::min (a.left.size(), b.left.size());
}

double rms (const Stereo& s)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < s.left.size(); ++i)
        sum += (double) s.left[i] * s.left[i] + (double) s.right[i] * s.right[i];
    return std::sqrt (sum / (2.0 * (double) s.left.size()));
}

// Runs audio through a plug-in in place, in blocks of at most blockSize, as a host does.
template <typename ProcessBlock>
Stereo inBlocks (Stereo audio, ProcessBlock&& processBlock)
{
    std::vector<float> outL ((std::size_t) blockSize), outR ((std::size_t) blockSize);
    for (std::size_t pos = 0; pos < audio.left.size(); pos += (std::size_t) blockSize)
    {
        const auto n = std::min ((std::size_t) blockSize, audio.left.size() - pos);
        float* ins[] = { audio.left.data() + pos, audio.right.data() + pos };
        float* outs[] = { outL.data(), outR.data() };
        processBlock (ins, outs, (int) n, pos == 0);
        std::copy_n (outL.begin(), n, audio.left.begin() + (std::ptrdiff_t) pos);
        std::copy_n (outR.begin(), n, audio.right.begin() + (std::ptrdiff_t) pos);
    }
    return audio;
}

// Settings as a user makes them: parameter index and normalised value, in index order, so
// that a slot's gadget choice comes before that gadget's controls.
using Settings = std::vector<std::pair<int, float>>;

// Every parameter away from its default (AwkwardValues.h), but slot 1's gains a few dB up
// instead of near -40 dB, so that what comes out is well above silence.
Settings everyParameter()
{
    Settings s;
    for (int i = 0; i < 40; ++i)
        s.emplace_back (i, i == 0 ? 0.55f : i == 1 ? 0.6f : awkwardValue (i));
    return s;
}

//==============================================================================================
// One plug-in instance as a host holds it: the processing component and its edit controller,
// connected to each other directly (both live in this process), set up for stereo at 44.1 kHz
// and switched on. `problem` names the first step that failed.
class Vst3Instance
{
public:
    Vst3Instance (IPluginFactory& factory, const TUID componentClass)
    {
        TUID controllerClass {};
        component = create<Vst::IComponent> (factory, componentClass, Vst::IComponent_iid);
        if (! step ("create the component", component != nullptr)
            || ! step ("initialise the component", component->initialize (&host) == kResultOk)
            || ! step ("name the controller", component->getControllerClassId (controllerClass) == kResultOk))
            return;

        controller = create<Vst::IEditController> (factory, controllerClass, Vst::IEditController_iid);
        processor = query<Vst::IAudioProcessor> (component, Vst::IAudioProcessor_iid);
        componentPoint = query<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
        if (! step ("create the controller", controller != nullptr)
            || ! step ("initialise the controller", controller->initialize (&host) == kResultOk)
            || ! step ("find the processor", processor != nullptr))
            return;

        controllerPoint = query<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
        if (! step ("connect component and controller",
                    componentPoint != nullptr && controllerPoint != nullptr
                        && componentPoint->connect (controllerPoint) == kResultOk
                        && controllerPoint->connect (componentPoint) == kResultOk))
            return;

        Vst::SpeakerArrangement in = Vst::SpeakerArr::kStereo, out = Vst::SpeakerArr::kStereo;
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
        active = step ("take stereo in and out", processor->setBusArrangements (&in, 1, &out, 1) == kResultOk)
                 && step ("switch the audio buses on", component->activateBus (Vst::kAudio, Vst::kInput, 0, true) == kResultOk
                                                             && component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) == kResultOk)
                 && step ("set up processing", processor->setupProcessing (setup) == kResultOk)
                 && step ("activate", component->setActive (true) == kResultOk)
                 && step ("start processing", processor->setProcessing (true) == kResultOk);
    }

    ~Vst3Instance()
    {
        if (active)
        {
            processor->setProcessing (false);
            component->setActive (false);
        }
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        if (controller != nullptr)
            controller->terminate();
        if (component != nullptr)
            component->terminate();
    }

    std::vector<Vst::ParameterInfo> parameters() const
    {
        std::vector<Vst::ParameterInfo> infos ((std::size_t) controller->getParameterCount());
        for (std::size_t i = 0; i < infos.size(); ++i)
            controller->getParameterInfo ((int32) i, infos[i]);
        return infos;
    }

    // The settings reach the plug-in with the first block, as a host's parameter changes.
    Stereo process (const Stereo& input, const Settings& settings = {})
    {
        const auto infos = parameters();
        ParameterChanges changes;
        for (const auto& [index, value] : settings)
            changes.add (infos[(std::size_t) index].id, value);

        return inBlocks (input, [&] (float** ins, float** outs, int numSamples, bool first)
        {
            Vst::AudioBusBuffers inBus, outBus;
            inBus.numChannels = outBus.numChannels = 2;
            inBus.channelBuffers32 = ins;
            outBus.channelBuffers32 = outs;
            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = numSamples;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inBus;
            data.outputs = &outBus;
            data.inputParameterChanges = first ? &changes : nullptr;
            processor->process (data);
        });
    }

    std::string problem;
    HostApplication host;   // before the plug-in's objects, which hold on to it until they go
    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;

private:
    bool step (const char* what, bool done)
    {
        if (! done && problem.empty())
            problem = what;
        return done;
    }

    IPtr<Vst::IAudioProcessor> processor;
    IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;
    bool active = false;
};

// The VST2 DLL of the same build, driven as a VST2 host drives it.
class Vst2Effect
{
public:
    explicit Vst2Effect (void* library)
    {
        auto entry = reinterpret_cast<vst2::EntryPoint> (pluginlibrary::find (library, "VSTPluginMain"));
        effect = entry != nullptr ? entry (quietHost) : nullptr;
        if (effect == nullptr)
            return;
        dispatch (vst2::opOpen);
        dispatch (vst2::opSetSampleRate, 0, nullptr, (float) sampleRate);
        dispatch (vst2::opSetBlockSize, blockSize);
        dispatch (vst2::opMainsChanged, 1);
    }

    ~Vst2Effect()
    {
        if (effect == nullptr)
            return;
        dispatch (vst2::opMainsChanged, 0);
        dispatch (vst2::opClose);
    }

    float get (int index) { return vst2::field<vst2::GetParameter> (effect, vst2::offGetParameter) (effect, index); }

    Stereo process (const Stereo& input, const Settings& settings)
    {
        for (const auto& [index, value] : settings)
            vst2::field<vst2::SetParameter> (effect, vst2::offSetParameter) (effect, index, value);
        auto run = vst2::field<vst2::ProcessReplacing> (effect, vst2::offProcessReplacing);
        return inBlocks (input, [&] (float** ins, float** outs, int numSamples, bool) { run (effect, ins, outs, numSamples); });
    }

    void* effect = nullptr;

private:
    static std::intptr_t quietHost (void*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
    {
        return opcode == vst2::hostVersion ? 2400 : 0;
    }

    void dispatch (std::int32_t opcode, std::intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        vst2::field<vst2::Dispatcher> (effect, vst2::offDispatcher) (effect, opcode, 0, value, ptr, opt);
    }
};

//==============================================================================================
class Vst3Host : public ::testing::Test
{
protected:
    // Both libraries stay loaded until the process ends, as in most hosts.
    static void SetUpTestSuite()
    {
        module = pluginlibrary::open (bundleLibrary().c_str());
        vst2Library = pluginlibrary::open (FRETWERK_VST2_LIBRARY);
        if (module == nullptr)
            return;

        // A Windows host calls InitDll once after loading the module, then asks for the factory.
        if (auto initDll = reinterpret_cast<bool (*)()> (pluginlibrary::find (module, "InitDll")))
            initDll();
        using GetPluginFactory = IPluginFactory* (PLUGIN_API*) ();
        if (auto entry = reinterpret_cast<GetPluginFactory> (pluginlibrary::find (module, "GetPluginFactory")))
            factory = entry();
    }

    static void TearDownTestSuite()
    {
        if (factory != nullptr)
            factory->release();
        if (auto exitDll = module != nullptr ? reinterpret_cast<bool (*)()> (pluginlibrary::find (module, "ExitDll")) : nullptr)
            exitDll();
    }

    void SetUp() override
    {
        ASSERT_NE (module, nullptr) << bundleLibrary() << ": " << pluginlibrary::lastError();
        ASSERT_NE (vst2Library, nullptr) << FRETWERK_VST2_LIBRARY;
        ASSERT_NE (factory, nullptr);
        ASSERT_TRUE (findClass ("Audio Module Class", audioClass));
        plugin = std::make_unique<Vst3Instance> (*factory, audioClass);
        ASSERT_EQ (plugin->problem, "");
    }

    static std::string bundleLibrary()
    {
        return std::filesystem::absolute (FRETWERK_VST3_LIBRARY).make_preferred().string();
    }

    static bool findClass (const std::string& category, TUID classId)
    {
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info {};
            if (factory->getClassInfo (i, &info) == kResultOk && category == info.category)
            {
                std::copy (std::begin (info.cid), std::end (info.cid), classId);
                return true;
            }
        }
        return false;
    }

    static inline void* module = nullptr;
    static inline void* vst2Library = nullptr;
    static inline IPluginFactory* factory = nullptr;
    TUID audioClass {};
    std::unique_ptr<Vst3Instance> plugin;
};

TEST_F (Vst3Host, ExportsTheModuleEntryPointsAndNamesItsMakerAndClasses)
{
    for (const char* name : { "GetPluginFactory", "InitDll", "ExitDll" })
        EXPECT_NE (pluginlibrary::find (module, name), nullptr) << name;

    PFactoryInfo maker {};
    ASSERT_EQ (factory->getFactoryInfo (&maker), kResultOk);
    EXPECT_STREQ (maker.vendor, "Velmora");

    // The audio component and its edit controller, both under the plug-in's name; the
    // component names that very controller class.
    auto factory2 = query<IPluginFactory2> (factory, IPluginFactory2_iid);
    ASSERT_NE (factory2, nullptr);
    ASSERT_EQ (factory->countClasses(), 2);
    std::vector<std::string> categories;
    for (int32 i = 0; i < 2; ++i)
    {
        PClassInfo2 info {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), kResultOk);
        categories.push_back (info.category);
        EXPECT_STREQ (info.name, "Fretwerk");
        EXPECT_STREQ (info.vendor, "Velmora");
        EXPECT_STREQ (info.version, "1.3.3");
        EXPECT_STREQ (info.subCategories, "Fx");
    }
    EXPECT_EQ (categories, (std::vector<std::string> { "Audio Module Class", "Component Controller Class" }));

    TUID controllerClass {}, named {};
    ASSERT_TRUE (findClass ("Component Controller Class", controllerClass));
    ASSERT_EQ (plugin->component->getControllerClassId (named), kResultOk);
    EXPECT_TRUE (sameId (named, controllerClass));
}

// Ours come first, in index order, with the defaults the VST2 build has; all but the slots'
// on/off switches can be automated. The framework adds a bypass switch and, so that MIDI learn
// works in VST3 hosts, one parameter per MIDI controller and channel, which hosts cannot
// automate.
TEST_F (Vst3Host, ShowsTheFortyParametersByTitleThenTheFrameworksOwn)
{
    const auto params = plugin->parameters();
    ASSERT_GT (params.size(), 41u);
    Vst2Effect vst2 (vst2Library);
    ASSERT_NE (vst2.effect, nullptr);
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ (ascii (params[(std::size_t) i].title), hostParameterName (i)) << i;
        EXPECT_EQ ((params[(std::size_t) i].flags & Vst::ParameterInfo::kCanAutomate) != 0, i % 10 != 9) << i;
        EXPECT_EQ ((float) plugin->controller->getParamNormalized (params[(std::size_t) i].id), vst2.get (i)) << i;
    }

    EXPECT_EQ (ascii (params[40].title), "Bypass");
    EXPECT_NE (params[40].flags & Vst::ParameterInfo::kIsBypass, 0);
    for (std::size_t i = 41; i < params.size(); ++i)
    {
        EXPECT_EQ (ascii (params[i].title).rfind ("MIDI CC ", 0), 0u) << i;
        EXPECT_EQ (params[i].flags & Vst::ParameterInfo::kCanAutomate, 0) << i;
    }
}

struct AudioCase { const char* name; Settings settings; };

std::string caseName (const ::testing::TestParamInfo<AudioCase>& info)
{
    return info.param.name;
}

class Vst3Audio : public Vst3Host, public ::testing::WithParamInterface<AudioCase> {};

TEST_P (Vst3Audio, MatchesTheVst2BuildToTheBit)
{
    const auto input = noise (16 * blockSize + 100);
    const auto vst3 = plugin->process (input, GetParam().settings);

    Vst2Effect vst2 (vst2Library);
    ASSERT_NE (vst2.effect, nullptr);
    // Settings that left the audio alone, or all but silenced it, would prove nothing.
    EXPECT_NE (firstDifference (vst3, input), -1);
    EXPECT_GT (rms (vst3), 0.01);
    EXPECT_EQ (firstDifference (vst3, vst2.process (input, GetParam().settings)), -1);
}

// Two instances give the same samples only from gadgets that start the same way every time:
// the rotary speaker starts its rotors at random angles, and the gadgets that convolve pass
// audio through until a worker thread has prepared their impulse, so none of them is here.
INSTANTIATE_TEST_SUITE_P (Settings, Vst3Audio,
    ::testing::Values (
        // The phaser (gadget 5) into the tube stage, slot 1 turned up.
        AudioCase { "PhaserIntoTube", { { 1, 0.6f }, { 2, 5.0f / 13.0f }, { 3, 0.8f }, { 4, 0.3f }, { 8, 1.0f } } },
        // The comb filter (gadget 0) in slot 1, then the ladder filter (gadget 3) in slot 2.
        AudioCase { "CombThenLadder", { { 3, 0.3f }, { 4, 0.7f }, { 10, 0.6f }, { 12, 3.0f / 13.0f }, { 13, 0.4f }, { 19, 1.0f } } },
        AudioCase { "EveryParameter", everyParameter() }),
    caseName);

// A project saved and opened again: the component's state goes into a fresh instance, its
// controller learns the values from the same state, and the new instance holds the same
// values, writes the same state and makes the same audio from the same input.
TEST_F (Vst3Host, StateRestoresValuesAndSoundInAFreshInstance)
{
    const auto input = noise (8 * blockSize);
    const auto settings = everyParameter();
    const auto played = plugin->process (input, settings);
    MemoryStream saved;
    ASSERT_EQ (plugin->component->getState (&saved), kResultOk);
    ASSERT_FALSE (saved.bytes.empty());

    Vst3Instance reopened (*factory, audioClass);
    ASSERT_EQ (reopened.problem, "");
    saved.seek (0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ (reopened.component->setState (&saved), kResultOk);
    saved.seek (0, IBStream::kIBSeekSet, nullptr);
    reopened.controller->setComponentState (&saved);

    const auto params = reopened.parameters();
    for (const auto& [index, value] : settings)
        EXPECT_EQ ((float) reopened.controller->getParamNormalized (params[(std::size_t) index].id), value) << hostParameterName (index);

    MemoryStream resaved;
    ASSERT_EQ (reopened.component->getState (&resaved), kResultOk);
    EXPECT_EQ (resaved.bytes, saved.bytes);
    EXPECT_EQ (firstDifference (reopened.process (input), played), -1);
}
} // namespace
