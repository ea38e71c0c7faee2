// Loads the VST2 build of Fretwerk and drives it only through its C entry point, the way a
// host does. The same checks run on the Linux library and, under Wine, on both Windows DLLs.
// The interface numbers come from Vst2Interface.h, the tests' own declarations.

#include <gtest/gtest.h>

#include "AwkwardValues.h"
#include "ParameterNames.h"
#include "PluginLibrary.h"
#include "Vst2Interface.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if ! defined (_WIN32)
 #include <stdlib.h>
#endif

namespace
{
using namespace vst2;

//==============================================================================================
// What the host remembers of the plug-in's calls. The plug-in reports parameter changes
// from its message thread, which need not be the thread that drives the test.
struct HostLog
{
    struct Call { std::int32_t opcode, index; float value; };
    std::vector<Call> calls;
    double tempo = 0.0;
    alignas (8) unsigned char timeInfo[timeInfoSize] {};
};

HostLog* hostLog = nullptr;
std::mutex hostLogLock;   // guards hostLog and its calls

std::intptr_t hostCallback (void*, std::int32_t opcode, std::int32_t index, std::intptr_t, void*, float opt)
{
    switch (opcode)
    {
        case hostVersion:
            return 2400;

        case hostGetTime:
        {
            if (hostLog == nullptr || hostLog->tempo <= 0.0)
                return 0;
            auto* t = hostLog->timeInfo;
            std::memset (t, 0, timeInfoSize);
            const double rate = 44100.0;
            const std::int32_t flags = timePlaying | timeTempoValid;
            std::memcpy (t + timeSampleRate, &rate, sizeof (rate));
            std::memcpy (t + timeTempo, &hostLog->tempo, sizeof (double));
            std::memcpy (t + timeFlags, &flags, sizeof (flags));
            return (std::intptr_t) t;
        }

        case hostAutomate:
        case hostBeginEdit:
        case hostEndEdit:
        {
            const std::lock_guard<std::mutex> lock (hostLogLock);
            if (hostLog != nullptr)
                hostLog->calls.push_back ({ opcode, index, opt });
            return 0;
        }

        default:
            return 0;
    }
}

//==============================================================================================
class Vst2Host : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // The library stays loaded until the process ends, as in most hosts.
        library = pluginlibrary::open (FRETWERK_VST2_LIBRARY);
    }

protected:
    void SetUp() override
    {
        ASSERT_NE (library, nullptr) << FRETWERK_VST2_LIBRARY << ": " << pluginlibrary::lastError();
        setHostLog (&log);
        auto entry = reinterpret_cast<EntryPoint> (pluginlibrary::find (library, "VSTPluginMain"));
        ASSERT_NE (entry, nullptr);
        effect = entry (hostCallback);
        ASSERT_NE (effect, nullptr);
        dispatch (opOpen);
        dispatch (opSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch (opSetBlockSize, 0, blockSize);
        dispatch (opMainsChanged, 0, 1);
    }

    void TearDown() override
    {
        if (effect != nullptr)
        {
            dispatch (opMainsChanged, 0, 0);
            dispatch (opClose);
        }
        setHostLog (nullptr);
    }

    static void setHostLog (HostLog* l)
    {
        const std::lock_guard<std::mutex> lock (hostLogLock);
        hostLog = l;
    }

    std::vector<HostLog::Call> calls()
    {
        const std::lock_guard<std::mutex> lock (hostLogLock);
        return log.calls;
    }

    void clearCalls()
    {
        const std::lock_guard<std::mutex> lock (hostLogLock);
        log.calls.clear();
    }

    // Changes the plug-in makes on its audio thread reach the host a few milliseconds later
    // from the plug-in's message thread. On Linux the plug-in runs that thread itself; on
    // Windows it is the host's thread that loaded the plug-in, so the test serves its
    // messages as a host's main loop would.
    std::vector<HostLog::Call> waitForCalls (std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        for (;;)
        {
           #if defined (_WIN32)
            MSG message;
            while (PeekMessageA (&message, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage (&message);
                DispatchMessageA (&message);
            }
           #endif
            auto seen = calls();
            if (seen.size() >= count || std::chrono::steady_clock::now() > deadline)
                return seen;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    std::intptr_t dispatch (std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return field<Dispatcher> (effect, offDispatcher) (effect, opcode, index, value, ptr, opt);
    }

    std::string text (std::int32_t opcode, std::int32_t index = 0)
    {
        char buffer[256] = {};
        dispatch (opcode, index, 0, buffer);
        return buffer;
    }

    void setParameter (int index, float value) { field<SetParameter> (effect, offSetParameter) (effect, index, value); }
    float getParameter (int index)             { return field<GetParameter> (effect, offGetParameter) (effect, index); }

    void process (std::vector<float>& left, std::vector<float>& right)
    {
        auto run = field<ProcessReplacing> (effect, offProcessReplacing);
        for (std::size_t pos = 0; pos < left.size(); pos += (std::size_t) blockSize)
        {
            const auto n = (std::int32_t) std::min<std::size_t> ((std::size_t) blockSize, left.size() - pos);
            float* ins[] = { left.data() + pos, right.data() + pos };
            std::vector<float> outL ((size_t) n), outR ((size_t) n);
            float* outs[] = { outL.data(), outR.data() };
            run (effect, ins, outs, n);
            std::copy (outL.begin(), outL.end(), left.begin() + (std::ptrdiff_t) pos);
            std::copy (outR.begin(), outR.end(), right.begin() + (std::ptrdiff_t) pos);
        }
    }

    void sendControlChange (int controller, int value)
    {
        sendMidi (0xb0, controller, value);
    }

    void sendMidi (int status, int data1, int data2)
    {
        alignas (8) unsigned char event[midiEventSize] = {};
        const std::int32_t type = eventTypeMidi, size = (std::int32_t) midiEventSize, delta = 0;
        std::memcpy (event, &type, 4);
        std::memcpy (event + 4, &size, 4);
        std::memcpy (event + midiEventDelta, &delta, 4);
        event[midiEventData] = (unsigned char) status;
        event[midiEventData + 1] = (unsigned char) data1;
        event[midiEventData + 2] = (unsigned char) data2;

        alignas (8) unsigned char events[eventsArray + 2 * sizeof (void*)] = {};
        const std::int32_t count = 1;
        void* first = event;
        std::memcpy (events, &count, 4);
        std::memcpy (events + eventsArray, &first, sizeof (void*));
        dispatch (opProcessEvents, 0, 0, events);
    }

    std::vector<unsigned char> getChunk()
    {
        void* data = nullptr;
        const auto size = dispatch (opGetChunk, 0, 0, &data);
        if (size <= 0 || data == nullptr)
            return {};
        auto* bytes = static_cast<unsigned char*> (data);
        return { bytes, bytes + size };
    }

    void setChunk (std::vector<unsigned char> chunk)
    {
        dispatch (opSetChunk, 0, (std::intptr_t) chunk.size(), chunk.data());
    }

    static std::vector<float> noise (std::size_t n, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> d (-0.8f, 0.8f);
        std::vector<float> v (n);
        for (auto& x : v)
            x = d (random);
        return v;
    }

    static inline void* library = nullptr;
    static constexpr int blockSize = 512;
    HostLog log;
    void* effect = nullptr;
};

//==============================================================================================
// Every build exports VSTPluginMain; `main` is for 32-bit Windows hosts (and Linux ones).
TEST_F (Vst2Host, ExportsItsEntryPoints)
{
    EXPECT_NE (pluginlibrary::find (library, "VSTPluginMain"), nullptr);
   #if ! defined (_WIN64)
    EXPECT_NE (pluginlibrary::find (library, "main"), nullptr);
   #endif
}

#if defined (_WIN32) && ! defined (_WIN64)
// Older 32-bit hosts call `main`, which hands the effect back as a 32-bit integer.
TEST_F (Vst2Host, OldEntryPointCreatesAnotherEffect)
{
    using OldEntryPoint = std::int32_t (*) (HostCallback);
    auto oldEntry = reinterpret_cast<OldEntryPoint> (pluginlibrary::find (library, "main"));
    ASSERT_NE (oldEntry, nullptr);

    auto* other = reinterpret_cast<void*> ((std::intptr_t) oldEntry (hostCallback));
    ASSERT_NE (other, nullptr);
    EXPECT_NE (other, effect);
    EXPECT_EQ (field<std::int32_t> (other, offMagic), fourCC ("VstP"));
    EXPECT_EQ (field<std::int32_t> (other, offUniqueId), fourCC ("FRWK"));
    field<Dispatcher> (other, offDispatcher) (other, opClose, 0, 0, nullptr, 0.0f);
}
#endif

TEST_F (Vst2Host, DescriptorCarriesTheIdentity)
{
    EXPECT_EQ (field<std::int32_t> (effect, offMagic), fourCC ("VstP"));
    EXPECT_EQ (field<std::int32_t> (effect, offUniqueId), fourCC ("FRWK"));
    EXPECT_EQ (field<std::int32_t> (effect, offVersion), 133);
    EXPECT_EQ (field<std::int32_t> (effect, offNumParams), 40);
    EXPECT_EQ (field<std::int32_t> (effect, offNumPrograms), 1);
    EXPECT_EQ (field<std::int32_t> (effect, offNumInputs), 2);
    EXPECT_EQ (field<std::int32_t> (effect, offNumOutputs), 2);
    EXPECT_EQ (field<std::int32_t> (effect, offInitialDelay), 0);

    const auto flags = field<std::int32_t> (effect, offFlags);
    EXPECT_NE (flags & flagHasEditor, 0);
    EXPECT_NE (flags & flagCanReplacing, 0);
    EXPECT_NE (flags & flagProgramChunks, 0);
    EXPECT_EQ (flags & flagIsSynth, 0);
    EXPECT_EQ (flags & flagCanDoubleReplacing, 0);
    EXPECT_NE (field<void*> (effect, offProcessReplacing), nullptr);
    (void) offProcessDoubleReplacing;
}

struct TextCase { std::int32_t opcode; std::int32_t index; const char* expected; };

class Vst2Texts : public Vst2Host, public ::testing::WithParamInterface<TextCase> {};

TEST_P (Vst2Texts, DispatcherAnswers)
{
    EXPECT_EQ (text (GetParam().opcode, GetParam().index), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Identity, Vst2Texts,
    ::testing::Values (TextCase { opGetEffectName, 0, "Fretwerk" },
                       TextCase { opGetVendorString, 0, "Velmora" },
                       TextCase { opGetProductString, 0, "Fretwerk" },
                       TextCase { opGetProgramName, 0, "default" },
                       TextCase { opGetProgramNameIndexed, 0, "default" },
                       TextCase { opGetParamDisplay, 0, "0.0 dB" },       // INPUT at 0 dB
                       TextCase { opGetParamDisplay, 1, "0.0 dB" },       // OUTPUT at 0 dB
                       TextCase { opGetParamDisplay, 9, "1.0 " },         // slot 1 enabled
                       TextCase { opGetParamDisplay, 19, "0.0 " }));      // slot 2 not

struct NumberCase { std::int32_t opcode; const char* what; std::intptr_t expected; };

class Vst2Numbers : public Vst2Host, public ::testing::WithParamInterface<NumberCase> {};

TEST_P (Vst2Numbers, DispatcherAnswers)
{
    char what[64] = {};
    std::strncpy (what, GetParam().what, sizeof (what) - 1);
    EXPECT_EQ (dispatch (GetParam().opcode, 0, 0, what), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Identity, Vst2Numbers,
    ::testing::Values (NumberCase { opGetVendorVersion, "", 133 },
                       NumberCase { opGetPlugCategory, "", categoryEffect },
                       NumberCase { opGetTailSize, "", 0 },
                       NumberCase { opGetProgram, "", 0 },
                       NumberCase { opGetVstVersion, "", 2400 },
                       NumberCase { opCanDo, "receiveVstEvents", 1 },
                       NumberCase { opCanDo, "receiveVstMidiEvent", 1 },
                       NumberCase { opCanDo, "sendVstMidiEvent", -1 }));

TEST_F (Vst2Host, EveryParameterHasItsName)
{
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (text (opGetParamName, i), hostParameterName (i)) << i;
}

TEST_F (Vst2Host, ParameterValuesAndTextsRoundTrip)
{
    struct Case { int index; float value; const char* display; };
    const Case cases[] = { { 1, 1.0f, "40.0 dB" }, { 1, 0.0f, "-40.0 dB" }, { 10, 0.5f, "10.0 dB" },
                           { 2, 1.0f, "13.0 " }, { 17, 1.0f, "7.0 " }, { 38, 1.0f, "1.0 " } };
    for (const auto& c : cases)
    {
        setParameter (c.index, c.value);
        EXPECT_EQ (getParameter (c.index), c.value) << c.index;
        EXPECT_EQ (text (opGetParamDisplay, c.index), c.display) << c.index;
    }
}

TEST_F (Vst2Host, AllSlotsOffPassAudioBitExactly)
{
    setParameter (9, 0.0f);     // ENABLED-SLOT1; the others are off by default
    auto left = noise (3000, 1), right = noise (3000, 2);
    const auto inL = left, inR = right;
    process (left, right);
    EXPECT_EQ (left, inL);
    EXPECT_EQ (right, inR);
}

TEST_F (Vst2Host, UnassignedControlChangeChangesNothing)
{
    std::vector<float> before;
    for (int i = 0; i < 40; ++i)
        before.push_back (getParameter (i));

    sendControlChange (20, 127);
    auto left = noise (blockSize, 3), right = noise (blockSize, 4);
    process (left, right);

    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (getParameter (i), before[(size_t) i]) << i;
    EXPECT_TRUE (calls().empty());
}

// The byte-block wrapping of an XML state element, built by hand as a host's stored project
// would hold it.
std::vector<unsigned char> wrapStateXml (const std::string& xml)
{
    std::vector<unsigned char> chunk;
    chunk.reserve (xml.size() + 9);
    for (const std::uint32_t word : { (std::uint32_t) 0x21324356, (std::uint32_t) xml.size() })
        for (int byte = 0; byte < 4; ++byte)
            chunk.push_back ((unsigned char) (word >> (8 * byte)));     // little-endian
    chunk.insert (chunk.end(), xml.begin(), xml.end());
    chunk.push_back (0);
    return chunk;
}

// A state element with every value at its default and the given controller assignments,
// as a stored project might bring it.
std::vector<unsigned char> chunkWithControllers (const std::vector<std::pair<int, int>>& assignments)
{
    const char* xmlKinds[] = { "INPUT", "OUTPUT", "INDXALGO", "PRM1", "PRM2", "PRM3", "PRM4", "INDXCOMB", "HOT", "ENABLED" };
    std::string xml = "<Fretwerk NumParameters=\"40\"";
    for (int i = 0; i < 40; ++i)
        xml += " " + std::string (xmlKinds[i % 10]) + std::to_string (i / 10) + "=\"" + (i == 9 ? "1" : "0") + "\"";
    for (int i = 0; i < 40; ++i)
    {
        int controller = -1;
        for (const auto& [index, cc] : assignments)
            if (index == i)
                controller = cc;
        xml += " " + std::string (xmlKinds[i % 10]) + std::to_string (i / 10) + "CC=\"" + std::to_string (controller) + "\"";
    }
    return wrapStateXml (xml + "/>");
}


TEST_F (Vst2Host, ChunkRoundTripRestoresEveryValueAndAssignment)
{
    setChunk (chunkWithControllers ({ { 3, 20 }, { 12, 21 }, { 38, 7 }, { 0, 0 } }));
    for (int i = 0; i < 40; ++i)
        setParameter (i, awkwardValue (i));

    std::vector<float> saved;
    for (int i = 0; i < 40; ++i)
        saved.push_back (getParameter (i));
    const auto chunk = getChunk();
    ASSERT_FALSE (chunk.empty());
    const std::string text (chunk.begin() + 8, chunk.end());
    for (const char* assignment : { "PRM10CC=\"20\"", "INDXALGO1CC=\"21\"", "HOT3CC=\"7\"", "INPUT0CC=\"0\"", "PRM11CC=\"-1\"" })
        EXPECT_NE (text.find (assignment), std::string::npos) << assignment;

    for (int i = 0; i < 40; ++i)
        setParameter (i, 1.0f - saved[(size_t) i]);
    setChunk (chunkWithControllers ({}));
    setChunk (chunk);

    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (getParameter (i), saved[(size_t) i]) << i;
    EXPECT_EQ (getChunk(), chunk);      // the assignments came back too
}

TEST_F (Vst2Host, LearnedControlChangeAutomatesTheHost)
{
    // PRM1-SLOT1 (index 3) listens to controller 20; every other parameter to none.
    setChunk (chunkWithControllers ({ { 3, 20 } }));
    clearCalls();

    sendControlChange (20, 127);
    auto left = noise (blockSize, 5), right = noise (blockSize, 6);
    process (left, right);
    EXPECT_EQ (getParameter (3), 1.0f);   // at once, for the audio of this very block

    const auto seen = waitForCalls (3);
    ASSERT_EQ (seen.size(), 3u);
    EXPECT_EQ (seen[0].opcode, hostBeginEdit);
    EXPECT_EQ (seen[1].opcode, hostAutomate);
    EXPECT_EQ (seen[1].value, 1.0f);
    EXPECT_EQ (seen[2].opcode, hostEndEdit);
    for (const auto& call : seen)
        EXPECT_EQ (call.index, 3);
}

// A tempo-synced quarter note at 120 BPM and 44.1 kHz is a delay setting of 22050 samples;
// the delay line reads a sample one step after the setting, so the echo starts at 22051.
// Tempos other than 120 show that the host's tempo, not a fallback, reaches the gadget.
struct TempoCase { double bpm; int echoAt; };

class Vst2Tempo : public Vst2Host, public ::testing::WithParamInterface<TempoCase> {};

TEST_P (Vst2Tempo, HostTempoReachesTheSyncedDelay)
{
    log.tempo = GetParam().bpm;
    setParameter (2, 6.0f / 13.0f);     // ALGO-SLOT1: Deriv Idiviz
    setParameter (3, 0.65f);            // PRM1-SLOT1: a quarter note
    setParameter (6, 1.0f);             // PRM4-SLOT1: tempo sync on

    // A loud burst opens the picking-sensitive delay.
    constexpr std::size_t burst = 2048;
    const std::size_t length = (std::size_t) GetParam().echoAt + burst;
    auto source = noise (burst, 7);
    std::vector<float> left (length, 0.0f), right (length, 0.0f);
    std::copy (source.begin(), source.end(), left.begin());
    std::copy (source.begin(), source.end(), right.begin());
    process (left, right);

    // Until the echo arrives the output after the burst is exactly silent.
    int echo = -1;
    for (std::size_t i = burst; i < length && echo < 0; ++i)
        if (left[i] != 0.0f || right[i] != 0.0f)
            echo = (int) i;
    EXPECT_EQ (echo, GetParam().echoAt);
}

INSTANTIATE_TEST_SUITE_P (QuarterNotes, Vst2Tempo,
    ::testing::Values (TempoCase { 120.0, 22050 + 1 }, TempoCase { 90.0, 29400 + 1 }, TempoCase { 150.0, 17640 + 1 }));

#if ! defined (_WIN32)
// The plug-in finds its preset library beside its own library file, wherever a host loads it
// from: a copy of the plug-in in a folder of its own creates the library there on its first
// start, and a project naming a preset of that library gets the preset's values.
TEST_F (Vst2Host, PresetLibraryLiesBesideTheLoadedLibrary)
{
    namespace fs = std::filesystem;
    auto pattern = (fs::temp_directory_path() / "fretwerk-vst2-XXXXXX").string();
    ASSERT_NE (mkdtemp (pattern.data()), nullptr);
    const fs::path folder (pattern);
    const auto copy = folder / fs::path (FRETWERK_VST2_LIBRARY).filename();
    fs::copy_file (FRETWERK_VST2_LIBRARY, copy);

    auto* copiedLibrary = pluginlibrary::open (copy.string().c_str());
    ASSERT_NE (copiedLibrary, nullptr) << pluginlibrary::lastError();
    auto entry = reinterpret_cast<EntryPoint> (pluginlibrary::find (copiedLibrary, "VSTPluginMain"));
    ASSERT_NE (entry, nullptr);

    auto* const original = effect;
    effect = entry (hostCallback);
    ASSERT_NE (effect, nullptr);
    dispatch (opOpen);
    const auto root = folder / "Fretwerk" / "Presets";
    EXPECT_TRUE (fs::is_directory (root / "Guitar"));

    fs::create_directories (root / "Stage");
    {
        std::ofstream preset (root / "Stage" / "Lead.pmt");
        preset << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Gadgets NumParameters=\"40\" PRM10=\"0.75\" ENABLED0=\"1\"/>\n";
    }
    // A count other than forty: the values come from the preset the state names.
    setChunk (wrapStateXml ("<Fretwerk NumParameters=\"39\" PresetFolder=\"Stage\" PresetFilename=\"Lead.pmt\"/>"));
    EXPECT_EQ (getParameter (3), 0.75f);
    const auto saved = getChunk();
    EXPECT_NE (std::string (saved.begin(), saved.end()).find ("PresetFolder=\"Stage\""), std::string::npos);

    dispatch (opClose);
    effect = original;
    std::error_code ignored;
    fs::remove_all (folder, ignored);
}

// Program Change switches presets only for a user who turned it on: the choice lives in the
// user's own options file, read when the plug-in starts, and program n loads the n-th preset of
// the library (here the user's own library, laid over the factory one). The load happens on
// the plug-in's message thread a few milliseconds after the message.
class Vst2ProgramChange : public Vst2Host, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        auto pattern = (fs::temp_directory_path() / "fretwerk-home-XXXXXX").string();
        ASSERT_NE (mkdtemp (pattern.data()), nullptr);
        home = pattern;
        const auto config = home / ".config" / "Fretwerk";
        fs::create_directories (config / "Presets" / "0 Stage");
        for (const auto& [name, value] : { std::pair { "a lead.pmt", "0.25" }, std::pair { "B Rhythm.pmt", "0.75" } })
            std::ofstream (config / "Presets" / "0 Stage" / name)
                << "<Gadgets NumParameters=\"40\" PRM10=\"" << value << "\" ENABLED0=\"1\"/>\n";
        if (GetParam())
            std::ofstream (config / "Fretwerk.options") << "program-change-switches-presets = on\n";

        if (const char* h = getenv ("HOME"))
            previousHome = h;
        setenv ("HOME", home.c_str(), 1);
        Vst2Host::SetUp();
    }

    void TearDown() override
    {
        Vst2Host::TearDown();
        setenv ("HOME", previousHome.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all (home, ignored);
    }

    std::filesystem::path home;
    std::string previousHome;
};

TEST_P (Vst2ProgramChange, SwitchesPresetsOnlyWhenTheUserTurnedItOn)
{
    // The "0 Stage" category sorts before any factory one; its presets by name, whatever the case.
    const int programOfBRhythm = 1;
    sendMidi (0xc0, programOfBRhythm, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (GetParam() ? 20 : 1);
    while (getParameter (3) != 0.75f && std::chrono::steady_clock::now() < deadline)
    {
        auto left = noise (blockSize, 1), right = noise (blockSize, 2);
        process (left, right);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    EXPECT_EQ (getParameter (3) == 0.75f, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Option, Vst2ProgramChange, ::testing::Values (false, true),
                          [] (const auto& testInfo) { return testInfo.param ? std::string ("On") : std::string ("Off"); });
#endif
} // namespace
