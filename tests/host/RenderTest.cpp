// Runs the fretwerk-render program as a user would and compares what it writes with the
// processor driven directly in this process.

#include "core/FretwerkAudioProcessor.h"
#include "core/PresetManager.h"
#include "support/FakePlayHead.h"
#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
struct RunResult
{
    int exitCode = -1;
    juce::String output;
};

class RenderFixture
{
public:
    RunResult run (const juce::StringArray& args) const
    {
        juce::StringArray command { FRETWERK_RENDER };
        command.addArray (args);
        juce::ChildProcess process;
        RunResult r;
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        const bool started = process.start (command);
        previous.setAsCurrentWorkingDirectory();
        if (! started)
            return r;
        r.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        r.exitCode = (int) process.getExitCode();
        return r;
    }

    juce::File writeWav (const juce::String& name, const juce::AudioBuffer<float>& audio, double rate, int bits = 32) const
    {
        auto file = folder.getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate,
                                                                              (unsigned int) audio.getNumChannels(), bits, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file;
    }

    static std::pair<juce::AudioBuffer<float>, double> readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return { audio, reader->sampleRate };
    }

    juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        auto file = folder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // Every file below the folder whose name says it is a temporary one left by a write.
    juce::StringArray leftoverTemporaryFiles() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            if (entry.getFile().getFileName().contains ("_temp"))
                names.add (entry.getFile().getFileName());
        return names;
    }

    static juce::AudioBuffer<float> noise (int channels, int length, int seed)
    {
        juce::AudioBuffer<float> b (channels, length);
        juce::Random r (seed);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                b.setSample (c, i, r.nextFloat() - 0.5f);
        return b;
    }

    TempFolder temp;
    const juce::File folder = temp.folder;
};

//==============================================================================================
// A state chunk around any text, wrapped as the plug-in wraps its own: magic number and text
// length (both little-endian), the text, a zero byte.
juce::MemoryBlock stateChunk (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// A PCM WAV file put together byte by byte, so that its header can promise more than it holds.
struct HandMadeWav
{
    const char* name;
    bool rf64;
    int channels, bits;
    juce::int64 promisedFrames;     // what the data chunk's size (RF64: the ds64 chunk) says
    juce::int64 heldBytes;          // how much sample data really follows
    int oddChunkBefore;             // the size of a chunk before "data", padded when odd; 0 for none
    bool listAfter;                 // an empty LIST chunk after "data"
    juce::int64 expectedFrames;     // what a render must play

    int bytesPerFrame() const { return channels * bits / 8; }
};

void PrintTo (const HandMadeWav& w, std::ostream* os) { *os << w.name; }

juce::MemoryBlock buildWav (const HandMadeWav& w)
{
    const auto promisedBytes = (juce::uint64) w.promisedFrames * (juce::uint64) w.bytesPerFrame();
    const int before = w.oddChunkBefore > 0 ? 8 + w.oddChunkBefore + (w.oddChunkBefore & 1) : 0;
    const int after = w.listAfter ? 12 : 0;
    const auto riffSize = 4 + 24 + (juce::uint64) before + 8 + promisedBytes + (juce::uint64) after;
    const auto field = [] (juce::uint64 size) { return (int) (juce::uint32) juce::jmin (size, (juce::uint64) 0xffffffff); };

    juce::MemoryOutputStream out;
    out.write (w.rf64 ? "RF64" : "RIFF", 4);
    out.writeInt (w.rf64 ? -1 : field (riffSize));
    out.write ("WAVE", 4);
    if (w.rf64)
    {
        out.write ("ds64", 4);
        out.writeInt (28);
        out.writeInt64 ((juce::int64) riffSize);
        out.writeInt64 ((juce::int64) promisedBytes);
        out.writeInt64 (w.promisedFrames);
        out.writeInt (0);
    }

    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) w.channels);
    out.writeInt (8000);
    out.writeInt (8000 * w.bytesPerFrame());
    out.writeShort ((short) w.bytesPerFrame());
    out.writeShort ((short) w.bits);

    if (w.oddChunkBefore > 0)
    {
        out.write ("note", 4);
        out.writeInt (w.oddChunkBefore);
        out.writeRepeatedByte ('n', (size_t) (w.oddChunkBefore + (w.oddChunkBefore & 1)));
    }

    out.write ("data", 4);
    out.writeInt (w.rf64 ? -1 : field (promisedBytes));
    // The same seed gives the same first bytes, so a file that holds less is a prefix of one that holds more.
    juce::Random random (5);
    for (juce::int64 i = 0; i < w.heldBytes; ++i)
        out.writeByte ((char) random.nextInt (256));

    if (w.listAfter)
    {
        out.write ("LIST", 4);
        out.writeInt (4);
        out.write ("INFO", 4);
    }
    return out.getMemoryBlock();
}

// The same sample bytes as a file whose header says exactly what it holds.
HandMadeWav honestTwin (const HandMadeWav& w)
{
    return { "twin", false, w.channels, w.bits, w.expectedFrames, w.expectedFrames * w.bytesPerFrame(), 0, false, w.expectedFrames };
}

//==============================================================================================
// The renderer started by hand, for what juce::ChildProcess does not give: standard output
// apart from standard error, a temporary folder of the test's choosing, a signal sent while
// it runs, and the peak memory it used.
class RenderChild
{
public:
    struct Ending
    {
        int exitCode = -1;      // -1 if a signal ended it
        int signal = 0;
        long peakKiB = 0;
    };

    // The descriptors become the child's standard output and error.
    RenderChild (const juce::File& folder, const juce::StringArray& args, int outputFd, int errorFd,
                 const juce::File& temporaryFolder = {})
    {
        std::vector<std::string> argStrings { FRETWERK_RENDER };
        for (const auto& a : args)
            argStrings.push_back (a.toStdString());
        std::vector<std::string> envStrings;
        for (char** e = environ; *e != nullptr; ++e)
            if (temporaryFolder == juce::File() || std::strncmp (*e, "TMPDIR=", 7) != 0)
                envStrings.push_back (*e);
        if (temporaryFolder != juce::File())
            envStrings.push_back ("TMPDIR=" + temporaryFolder.getFullPathName().toStdString());

        // Everything the child touches is prepared before the fork: between fork and exec only
        // async-signal-safe calls are allowed.
        auto pointers = [] (std::vector<std::string>& strings)
        {
            std::vector<char*> p;
            for (auto& str : strings)
                p.push_back (str.data());
            p.push_back (nullptr);
            return p;
        };
        auto argv = pointers (argStrings);
        auto envp = pointers (envStrings);
        const auto directory = folder.getFullPathName().toStdString();

        pid = ::fork();
        if (pid == 0)
        {
            if (::chdir (directory.c_str()) != 0 || ::dup2 (outputFd, STDOUT_FILENO) < 0 || ::dup2 (errorFd, STDERR_FILENO) < 0)
                ::_exit (126);
            ::execve (argv[0], argv.data(), envp.data());
            ::_exit (127);
        }
    }

    ~RenderChild()
    {
        if (pid > 0 && ! ended)
        {
            ::kill (pid, SIGKILL);
            wait();
        }
    }

    bool started() const { return pid > 0; }

    bool hasEnded()
    {
        if (! ended)
            collect (WNOHANG);
        return ended.has_value();
    }

    void stop (int signalNumber) { ::kill (pid, signalNumber); }

    Ending wait()
    {
        while (! ended)
            collect (0);
        return *ended;
    }

private:
    void collect (int options)
    {
        int status = 0;
        struct rusage usage {};
        const auto result = ::wait4 (pid, &status, options, &usage);
        if (result == pid)
            ended = Ending { WIFEXITED (status) ? WEXITSTATUS (status) : -1, WIFSIGNALED (status) ? WTERMSIG (status) : 0,
                             usage.ru_maxrss };
        else if (result < 0 && errno != EINTR)
            ended = Ending {};
    }

    pid_t pid = -1;
    std::optional<Ending> ended;
};

// A file for a child's standard output or error, closed in this process once the child has it.
struct ChildStream
{
    explicit ChildStream (const juce::File& file)
        : fd (::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644)) {}
    ~ChildStream() { if (fd >= 0) ::close (fd); }
    int fd;
};

//==============================================================================================
// Test names for the tables below: each case carries its own.
struct NameOfCase
{
    template <typename Case>
    std::string operator() (const ::testing::TestParamInfo<Case>& caseInfo) const { return caseInfo.param.name; }
};

struct ArgumentCase
{
    const char* name;
    std::vector<const char*> args;
    bool succeeds;
    const char* expectedText;
};

void PrintTo (const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class RenderArguments : public ::testing::TestWithParam<ArgumentCase>, protected RenderFixture
{
protected:
    // The framework's recursive delete passes over a socket, and the folder would stay behind.
    ~RenderArguments() override { ::unlink (folder.getChildFile ("sock").getFullPathName().toRawUTF8()); }
};

// A preset that declares an entity naming one that does not exist: expanding it used to recurse
// until the stack ran out.
const char* const entityDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE x [<!ENTITY b \"&xb;\">]>\n"
                                   "<Gadgets NumParameters=\"40\" INPUT0=\"&b;\"/>";

// Files some cases refer to: a text file posing as a WAV, a three-channel WAV, presets and
// states good and bad, a WAV header without audio, links to the input, and names that are not
// files at all.
void makeArgumentFiles (const RenderFixture& f)
{
    const auto& folder = f.folder;
    folder.getChildFile ("text.wav").replaceWithText ("not audio");
    f.writeWav ("three.wav", RenderFixture::noise (3, 100, 1), 44100.0);
    f.writeWav ("short.wav", RenderFixture::noise (2, 100, 1), 44100.0);
    f.writeWav ("wave.png", RenderFixture::noise (2, 100, 1), 44100.0);
    f.writeBytes ("headeronly.wav", buildWav ({ "header only", false, 1, 16, 1000, 0, 0, false, 0 }));

    folder.getChildFile ("big.pmt").replaceWithText ("<Gadgets NumParameters=\"41\"/>");
    folder.getChildFile ("bad.pmt").replaceWithText ("{ \"not\": \"xml\" }");
    folder.getChildFile ("nocount.pmt").replaceWithText ("<Gadgets");
    folder.getChildFile ("delay.pmt").replaceWithText ("<?xml version=\"1.0\"?>\n<Gadgets NumParameters=\"40\" INDXALGO0=\"6\" PRM10=\"0.25\" ENABLED0=\"1\"/>");
    folder.getChildFile ("entity.pmt").replaceWithText (entityDocument);
    // A well-formed preset padded past a megabyte: its size alone refuses it.
    folder.getChildFile ("huge.pmt").replaceWithText ("<Gadgets NumParameters=\"40\"/>" + juce::String::repeatedString (" ", 1 << 20));

    f.writeBytes ("entity.state", stateChunk (entityDocument));
    folder.getChildFile ("empty.state").create();
    const auto whole = stateChunk ("<Fretwerk NumParameters=\"40\" INPUT0=\"0.5\" OUTPUT0=\"0.5\"/>");
    f.writeBytes ("truncated.state", juce::MemoryBlock (whole.getData(), whole.getSize() / 2));
    f.writeBytes ("partial.state", stateChunk ("<Fretwerk NumParameters=\"39\"/>"));
    f.writeBytes ("good.state", stateChunk ("<Fretwerk NumParameters=\"40\" OUTPUT0=\"1\"/>"));

    folder.getChildFile ("adir").createDirectory();
    folder.getChildFile ("adir.png").createDirectory();
    ::mkfifo (folder.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0644);
    ::link (folder.getChildFile ("short.wav").getFullPathName().toRawUTF8(), folder.getChildFile ("hard.wav").getFullPathName().toRawUTF8());
    ::symlink ("short.wav", folder.getChildFile ("soft.wav").getFullPathName().toRawUTF8());
    ::symlink ("nowhere.wav", folder.getChildFile ("dangling.wav").getFullPathName().toRawUTF8());
    ::symlink (".", folder.getChildFile ("here").getFullPathName().toRawUTF8());
    // A device reached through a link: a renderer that wrongly replaced it would replace only the
    // link, never the system's device.
    ::symlink ("/dev/null", folder.getChildFile ("device.wav").getFullPathName().toRawUTF8());

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto socketPath = folder.getChildFile ("sock").getFullPathName().toStdString();
    std::strncpy (address.sun_path, socketPath.c_str(), sizeof (address.sun_path) - 1);
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address));
    ::close (fd);
}

TEST_P (RenderArguments, ExitCodeAndMessage)
{
    makeArgumentFiles (*this);
    const auto input = bytesOf (folder.getChildFile ("short.wav"));

    const auto& c = GetParam();
    juce::StringArray args;
    for (auto* a : c.args)
        args.add (a);
    const auto r = run (args);

    if (c.succeeds)
    {
        EXPECT_EQ (r.exitCode, 0) << r.output;
    }
    else
    {
        EXPECT_GT (r.exitCode, 0) << r.output;      // an orderly exit, not a signal
        EXPECT_TRUE (r.output.startsWith ("fretwerk-render: ")) << r.output;
        EXPECT_EQ (r.output.trimEnd().indexOfChar ('\n'), -1) << "one line only: " << r.output;
        EXPECT_FALSE (folder.getChildFile ("o.wav").exists()) << "a refused run writes nothing";
    }
    EXPECT_TRUE (r.output.contains (c.expectedText)) << r.output;

    // Whatever the arguments, the input survives and no half-written file is left behind.
    EXPECT_EQ (bytesOf (folder.getChildFile ("short.wav")), input);
    EXPECT_EQ (leftoverTemporaryFiles(), juce::StringArray());
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderArguments, ::testing::Values (
    ArgumentCase { "List", { "--list" }, true, "ALGO-SLOT1" },
    ArgumentCase { "ListShowsCatalogue", { "--list" }, true, "Deriv Idiviz" },
    ArgumentCase { "ListAfterSet", { "--set", "OUTPUT-SLOT1=1", "--list" }, true, "40.0 dB" },
    ArgumentCase { "ListAfterPreset", { "--preset", "delay.pmt", "--list" }, true, "6.0" },
    ArgumentCase { "SetAfterPreset", { "--preset", "delay.pmt", "--set", "ALGO-SLOT1=0", "--list" }, true, "ALGO-SLOT1     = 0.0000" },
    ArgumentCase { "Help", { "--help" }, true, "usage" },
    ArgumentCase { "Version", { "--version" }, true, "fretwerk-render " FRETWERK_VERSION "\n" },
    ArgumentCase { "VersionAfterOtherOptions", { "--block", "7", "--version", "--bogus" }, true, "fretwerk-render " FRETWERK_VERSION "\n" },
    ArgumentCase { "Snapshot", { "--set", "ALGO-SLOT1=0.5", "--snapshot", "window.png" }, true, "snapshot 732 x 430" },
    ArgumentCase { "SnapshotNotPng", { "--snapshot", "window.jpg" }, false, ".png" },
    ArgumentCase { "SnapshotZoomed", { "--snapshot", "window.png", "--scale", "2" }, true, "snapshot 1464 x 860" },
    ArgumentCase { "SnapshotHalfAgain", { "--snapshot", "window.png", "--scale", "1.5" }, true, "snapshot 1098 x 645" },
    ArgumentCase { "SnapshotScaleNotOffered", { "--snapshot", "window.png", "--scale", "3" }, false, "--scale expects 1, 1.5 or 2" },
    ArgumentCase { "RenderFile", { "short.wav", "-o", "o.wav", "--block", "7" }, true, "o.wav" },
    ArgumentCase { "UnknownParameter", { "--set", "VOLUME=1" }, false, "unknown parameter 'VOLUME'" },
    ArgumentCase { "SetWithoutValue", { "--set", "ALGO-SLOT1" }, false, "NAME=VALUE" },
    ArgumentCase { "ValueOutOfRange", { "--set", "ALGO-SLOT1=1.5" }, false, "value for ALGO-SLOT1" },
    ArgumentCase { "ValueNotANumber", { "--set", "ALGO-SLOT1=half" }, false, "value for ALGO-SLOT1" },
    ArgumentCase { "ZeroBlock", { "--block", "0" }, false, "block size" },
    ArgumentCase { "FractionalBlock", { "--block", "2.5" }, false, "block size" },
    ArgumentCase { "NegativeTempo", { "--tempo", "-5" }, false, "tempo" },
    ArgumentCase { "NegativeTail", { "--tail", "-1" }, false, "tail" },
    ArgumentCase { "ControllerOutOfRange", { "--cc", "0:128:1" }, false, "controller" },
    ArgumentCase { "ControllerIncomplete", { "--cc", "0:7" }, false, "SAMPLE:CC:VALUE" },
    ArgumentCase { "ProgramOutOfRange", { "--program", "0:128" }, false, "bad program" },
    ArgumentCase { "ProgramIncomplete", { "--program", "7" }, false, "SAMPLE:N" },
    ArgumentCase { "ProgramAtAFraction", { "--program", "0.5:1" }, false, "sample position" },
    ArgumentCase { "LibraryIsNoFolder", { "--library", "short.wav", "--program", "0:1" }, false, "--library expects a folder" },
    ArgumentCase { "PresetNameWithoutCategory", { "--save-preset", "Solo" }, false, "--save-preset expects CATEGORY/NAME" },
    ArgumentCase { "PresetNameLeavesTheLibrary", { "--save-preset", "../Solo" }, false, "--save-preset expects CATEGORY/NAME" },
    ArgumentCase { "PresetNameTooDeep", { "--save-preset", "Guitar/Solo/Lead" }, false, "--save-preset expects CATEGORY/NAME" },
    ArgumentCase { "OptionWithoutValue", { "--preset" }, false, "needs a value" },
    ArgumentCase { "UnknownOption", { "--bogus" }, false, "unknown option --bogus" },
    ArgumentCase { "TwoInputs", { "short.wav", "short.wav" }, false, "more than one input" },
    ArgumentCase { "RateWithFile", { "short.wav", "--rate", "48000" }, false, "--rate" },
    ArgumentCase { "MissingInput", { "missing.wav" }, false, "cannot read" },
    ArgumentCase { "NotAWav", { "text.wav" }, false, "not a readable WAV" },
    ArgumentCase { "ThreeChannels", { "three.wav" }, false, "mono and stereo" },
    ArgumentCase { "MissingPreset", { "--preset", "missing.pmt" }, false, "cannot read" },
    ArgumentCase { "PresetNotXml", { "--preset", "bad.pmt" }, false, "is not a preset file" },
    ArgumentCase { "PresetWithoutCount", { "--preset", "nocount.pmt" }, false, "is not a preset file" },
    ArgumentCase { "PresetTooLarge", { "--preset", "big.pmt" }, false, "more than 40" },
    ArgumentCase { "MissingState", { "--state", "missing.state" }, false, "cannot read" },
    ArgumentCase { "UnwritableOutput", { "short.wav", "-o", "text.wav/out.wav" }, false, "cannot" },

    // Preset and state files that are not files, or too large to be one, are refused unread.
    ArgumentCase { "PresetIsADevice", { "--preset", "/dev/zero" }, false, "is a device" },
    ArgumentCase { "PresetIsAPipe", { "--preset", "pipe" }, false, "is a named pipe" },
    ArgumentCase { "PresetIsAFolder", { "--preset", "adir" }, false, "is a folder" },
    ArgumentCase { "PresetOverAMegabyte", { "--preset", "huge.pmt" }, false, "larger than a megabyte" },
    ArgumentCase { "PresetDeclaresEntities", { "--preset", "entity.pmt" }, false, "is not a preset file" },
    ArgumentCase { "StateIsADevice", { "--state", "/dev/zero" }, false, "is a device" },
    ArgumentCase { "StateIsAPipe", { "--state", "pipe" }, false, "is a named pipe" },
    ArgumentCase { "StateIsAFolder", { "--state", "adir" }, false, "is a folder" },

    // A state file must be one: anything else is reported, not rendered as the default sound.
    ArgumentCase { "StateDeclaresEntities", { "--state", "entity.state" }, false, "entity.state is not a saved Fretwerk state" },
    ArgumentCase { "StateIsAWav", { "--state", "short.wav" }, false, "is not a saved Fretwerk state; give a file written with --save-state" },
    ArgumentCase { "StateIsEmpty", { "--state", "empty.state" }, false, "is not a saved Fretwerk state" },
    ArgumentCase { "StateIsCutShort", { "--state", "truncated.state" }, false, "is not a saved Fretwerk state" },
    ArgumentCase { "StateIsAPreset", { "--state", "delay.pmt" }, false, "is not a saved Fretwerk state" },
    ArgumentCase { "StateLacksParameters", { "--state", "partial.state" }, false, "is not a saved Fretwerk state" },
    ArgumentCase { "StateIsReadable", { "--state", "good.state", "--list" }, true, "OUTPUT-SLOT1   = 1.0000" },

    // The input's header promises audio the file does not hold; a pipe never ends.
    ArgumentCase { "HeaderWithoutAudio", { "headeronly.wav", "-o", "o.wav" }, false, "headeronly.wav has no audio" },
    ArgumentCase { "InputIsAPipe", { "pipe", "-o", "o.wav" }, false, "is a named pipe" },

    // Nothing is written over the input, however it is named, nor into what is not a file.
    ArgumentCase { "OutputIsTheInput", { "short.wav", "-o", "short.wav" }, false, "is the input file" },
    ArgumentCase { "OutputIsTheInputThroughAFolderLink", { "short.wav", "-o", "here/short.wav" }, false, "is the input file" },
    ArgumentCase { "OutputIsAHardLinkToTheInput", { "short.wav", "-o", "hard.wav" }, false, "hard.wav is the input file" },
    ArgumentCase { "OutputIsASymbolicLinkToTheInput", { "short.wav", "-o", "soft.wav" }, false, "is the input file" },
    ArgumentCase { "InputIsALinkToTheOutput", { "soft.wav", "-o", "short.wav" }, false, "is the input file" },
    ArgumentCase { "OutputIsADevice", { "short.wav", "-o", "device.wav" }, false, "is a link to a device" },
    ArgumentCase { "OutputIsAPipe", { "short.wav", "-o", "pipe" }, false, "is a named pipe" },
    ArgumentCase { "OutputIsAFolder", { "short.wav", "-o", "adir" }, false, "is a folder" },
    ArgumentCase { "OutputIsASocket", { "short.wav", "-o", "sock" }, false, "is a socket" },
    ArgumentCase { "OutputIsALinkToNothing", { "short.wav", "-o", "dangling.wav" }, false, "leads to no file" },
    ArgumentCase { "SavedStateIsTheInput", { "short.wav", "-o", "o.wav", "--save-state", "hard.wav" }, false, "hard.wav is the input file" },
    ArgumentCase { "SavedStateIsAFolder", { "short.wav", "-o", "o.wav", "--save-state", "adir" }, false, "is a folder" },
    ArgumentCase { "SavedStateIsADevice", { "short.wav", "-o", "o.wav", "--save-state", "device.wav" }, false, "is a link to a device" },
    ArgumentCase { "SnapshotIsAFolder", { "--snapshot", "adir.png" }, false, "is a folder" },
    ArgumentCase { "SnapshotIsTheInput", { "wave.png", "--snapshot", "wave.png" }, false, "is the input file" }),
    NameOfCase());

//==============================================================================================
class Render : public ::testing::Test, protected RenderFixture
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

namespace
{
const juce::String factoryLibrary { FRETWERK_FACTORY_PRESETS };

struct ProgramCase
{
    int program;
    const char* preset;
};

void PrintTo (const ProgramCase& c, std::ostream* os) { *os << c.preset; }

class RenderProgram : public ::testing::TestWithParam<ProgramCase>, protected RenderFixture
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};
} // namespace

// Program Change at the very start loads the numbered preset before anything plays: the render
// is the preset's own, sample for sample (the convolver's included, whose impulse loads first).
TEST_P (RenderProgram, AtTheStartSoundsExactlyLikeThePreset)
{
    const auto& c = GetParam();
    ASSERT_EQ (run ({ "-o", "preset.wav", "--tail", "0.5", "--preset", factoryLibrary + "/" + c.preset }).exitCode, 0);
    const auto r = run ({ "-o", "program.wav", "--tail", "0.5", "--library", factoryLibrary, "--program", "0:" + juce::String (c.program) });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (bytesOf (folder.getChildFile ("program.wav")), bytesOf (folder.getChildFile ("preset.wav")));
}

INSTANTIATE_TEST_SUITE_P (FactoryPresets, RenderProgram, ::testing::Values (
    ProgramCase { 0, "Ambient/Endless Plate.pmt" },
    ProgramCase { 1, "Ambient/Ocean Stream.pmt" },
    ProgramCase { 19, "Guitar/Slapback Twang.pmt" }));

// A switch in the middle fades: it changes the sound from its position on, and only from there.
TEST_F (Render, ProgramChangeInTheMiddleChangesTheSoundFromThereOn)
{
    ASSERT_EQ (run ({ "-o", "plain.wav", "--library", factoryLibrary, "--program", "0:15", "--block", "300" }).exitCode, 0);
    ASSERT_EQ (run ({ "-o", "switched.wav", "--library", factoryLibrary, "--program", "0:15", "--program", "30000:19",
                      "--block", "300" }).exitCode, 0);
    const auto plain = readWav (folder.getChildFile ("plain.wav")).first;
    const auto switched = readWav (folder.getChildFile ("switched.wav")).first;
    ASSERT_EQ (plain.getNumSamples(), switched.getNumSamples());

    int firstDifference = -1;
    for (int i = 0; i < plain.getNumSamples() && firstDifference < 0; ++i)
        if (plain.getSample (0, i) != switched.getSample (0, i))
            firstDifference = i;
    EXPECT_EQ (firstDifference, 30000);
}

// The guide's table of program numbers is the renderer's listing of the factory library.
TEST_F (Render, GuideListsTheProgramNumbersOfTheFactoryLibrary)
{
    const auto r = run ({ "--list-programs", "--library", factoryLibrary });
    ASSERT_EQ (r.exitCode, 0);
    EXPECT_TRUE (r.output.startsWith ("| Program | Category | Preset |"));
    EXPECT_TRUE (r.output.contains ("| 26 | Lo-Fi | Worn Tape Wobble |"));
    const auto guide = juce::File (FRETWERK_GUIDE).loadFileAsString();
    EXPECT_TRUE (guide.contains (r.output)) << "make docs renews the table in the guide";
}

// A preset saved from the command line joins the library the plug-ins read, in its category, and
// holds the run's whole sound: rendered from the preset alone, the clip sounds the same.
TEST_F (Render, SavedPresetJoinsTheLibraryAndSoundsLikeTheRun)
{
    const auto library = folder.getChildFile ("Library");
    ASSERT_TRUE (library.createDirectory());
    const auto r = run ({ "-o", "run.wav", "--library", library.getFullPathName(), "--preset", factoryLibrary + "/Guitar/Warm Crunch.pmt",
                          "--set", "OUTPUT-SLOT1=0.25", "--save-preset", "My Sounds/Quiet Crunch" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto saved = library.getChildFile ("My Sounds").getChildFile ("Quiet Crunch.pmt");
    EXPECT_TRUE (r.output.contains ("preset -> " + saved.getFullPathName())) << r.output;

    const PresetManager presets (nullptr, library);
    EXPECT_EQ (presets.getFolderNames(), juce::StringArray ("My Sounds"));
    EXPECT_EQ (presets.getPresetNames (0), juce::StringArray ("Quiet Crunch.pmt"));

    ASSERT_EQ (run ({ "-o", "preset.wav", "--preset", saved.getFullPathName() }).exitCode, 0);
    EXPECT_EQ (bytesOf (folder.getChildFile ("preset.wav")), bytesOf (folder.getChildFile ("run.wav")));
}

// The renderer must be a host like any other: the same processor, the same parameter
// writes, the same blocks, MIDI and tempo give the same samples.
TEST_F (Render, OutputEqualsTheProcessorRunDirectly)
{
    const double rate = 48000.0;
    const int block = 300, length = 24000, tail = 4800;
    const auto input = noise (2, length, 7);
    writeWav ("in.wav", input, rate);

    const auto r = run ({ "in.wav", "-o", "out.wav", "--block", "300", "--tempo", "100", "--tail", "0.1",
                          "--set", "ALGO-SLOT1=0.46153846", "--set", "PRM1-SLOT1=0.3", "--set", "PRM3-SLOT1=0.9",
                          "--set", "OUTPUT-SLOT1=0.6", "--set", "HOT-SLOT1=1", "--cc", "1000:20:64" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (r.output.trimEnd().indexOfChar ('\n'), -1) << "one summary line: " << r.output;
    EXPECT_TRUE (r.output.contains ("in.wav: peak ")) << r.output;
    EXPECT_TRUE (r.output.contains ("-> " + folder.getChildFile ("out.wav").getFullPathName() + ": peak ")) << r.output;

    const auto [rendered, renderedRate] = readWav (folder.getChildFile ("out.wav"));
    ASSERT_EQ (rendered.getNumChannels(), 2);
    ASSERT_EQ (rendered.getNumSamples(), length + tail);
    EXPECT_EQ (renderedRate, rate);

    FretwerkAudioProcessor p;
    FakePlayHead head (100.0);
    p.setPlayHead (&head);
    const std::pair<const char*, float> settings[] = { { "ALGO-SLOT1", 0.46153846f }, { "PRM1-SLOT1", 0.3f }, { "PRM3-SLOT1", 0.9f },
                                                        { "OUTPUT-SLOT1", 0.6f }, { "HOT-SLOT1", 1.0f } };
    for (const auto& [name, value] : settings)
        for (int i = 0; i < p.getNumParameters(); ++i)
            if (p.getParameterName (i) == name)
                p.setParameter (i, value);
    p.prepareToPlay (rate, block);

    juce::AudioBuffer<float> expected (2, length + tail);
    expected.clear();
    for (int c = 0; c < 2; ++c)
        expected.copyFrom (c, 0, input, c, 0, length);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < expected.getNumSamples(); pos += block)
    {
        const int n = juce::jmin (block, expected.getNumSamples() - pos);
        midi.clear();
        if (pos <= 1000 && 1000 < pos + n)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 1000 - pos);
        juce::AudioBuffer<float> view (expected.getArrayOfWritePointers(), 2, pos, n);
        p.processBlock (view, midi);
    }
    p.setPlayHead (nullptr);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (rendered.getSample (c, i), expected.getSample (c, i)) << "channel " << c << ", sample " << i;
}

TEST_F (Render, MonoInputFeedsBothChannelsAtItsOwnRate)
{
    writeWav ("mono.wav", noise (1, 2000, 3), 22050.0, 16);
    const auto r = run ({ "mono.wav", "-o", "out.wav", "--set", "ENABLED-SLOT1=0" });
    ASSERT_EQ (r.exitCode, 0) << r.output;

    const auto [in, inRate] = readWav (folder.getChildFile ("mono.wav"));
    const auto [out, outRate] = readWav (folder.getChildFile ("out.wav"));
    ASSERT_EQ (out.getNumChannels(), 2);
    ASSERT_EQ (out.getNumSamples(), 2000);
    EXPECT_EQ (outRate, 22050.0);
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_EQ (out.getSample (0, i), in.getSample (0, i)) << i;
        ASSERT_EQ (out.getSample (1, i), in.getSample (0, i)) << i;
    }
}

TEST_F (Render, BuiltInClipRendersAtTheRequestedRate)
{
    const auto r = run ({ "-o", "clip.wav", "--rate", "48000" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.startsWith ("built-in clip: peak ")) << r.output;

    const auto [out, outRate] = readWav (folder.getChildFile ("clip.wav"));
    EXPECT_EQ (outRate, 48000.0);
    EXPECT_EQ (out.getNumChannels(), 2);
    EXPECT_GT (out.getNumSamples(), 3 * 48000);             // the clip lasts a few seconds
    EXPECT_GT (out.getMagnitude (0, out.getNumSamples()), 0.1f);
}

//==============================================================================================
// Presets saved by text editors with a byte-order mark, in UTF-8 or UTF-16 of either byte order.
enum class Encoding { utf8WithMark, utf16LittleEndian, utf16BigEndian };

juce::MemoryBlock encode (const std::string& ascii, Encoding encoding)
{
    juce::MemoryOutputStream out;
    if (encoding == Encoding::utf8WithMark)
    {
        out.write ("\xef\xbb\xbf", 3);
        out.write (ascii.data(), ascii.size());
        return out.getMemoryBlock();
    }

    const bool bigEndian = encoding == Encoding::utf16BigEndian;
    out.write (bigEndian ? "\xfe\xff" : "\xff\xfe", 2);
    for (const char c : ascii)
    {
        const char unit[2] = { bigEndian ? '\0' : c, bigEndian ? c : '\0' };
        out.write (unit, 2);
    }
    return out.getMemoryBlock();
}

struct EncodingCase
{
    const char* name;
    Encoding encoding;
};

void PrintTo (const EncodingCase& c, std::ostream* os) { *os << c.name; }

class PresetEncodings : public ::testing::TestWithParam<EncodingCase>, protected RenderFixture {};

TEST_P (PresetEncodings, RenderExactlyLikeThePlainFile)
{
    const std::string preset = "<?xml version=\"1.0\"?>\n<Gadgets NumParameters=\"40\" INDXALGO0=\"6\" PRM10=\"0.25\" "
                               "ENABLED0=\"1\" OUTPUT0=\"0.3\"/>";
    folder.getChildFile ("plain.pmt").replaceWithText (preset);
    writeBytes ("encoded.pmt", encode (preset, GetParam().encoding));
    writeWav ("in.wav", noise (2, 4000, 8), 44100.0);

    ASSERT_EQ (run ({ "in.wav", "-o", "default.wav" }).exitCode, 0);
    ASSERT_EQ (run ({ "in.wav", "-o", "plain.wav", "--preset", "plain.pmt" }).exitCode, 0);
    const auto r = run ({ "in.wav", "-o", "encoded.wav", "--preset", "encoded.pmt" });
    ASSERT_EQ (r.exitCode, 0) << r.output;

    const auto plain = bytesOf (folder.getChildFile ("plain.wav"));
    EXPECT_NE (plain, bytesOf (folder.getChildFile ("default.wav"))) << "the preset must change the sound for this test to tell";
    EXPECT_EQ (bytesOf (folder.getChildFile ("encoded.wav")), plain);
}

INSTANTIATE_TEST_SUITE_P (Marks, PresetEncodings, ::testing::Values (
    EncodingCase { "Utf8WithMark", Encoding::utf8WithMark },
    EncodingCase { "Utf16LittleEndian", Encoding::utf16LittleEndian },
    EncodingCase { "Utf16BigEndian", Encoding::utf16BigEndian }),
    NameOfCase());

//==============================================================================================
// A WAV header is not trusted: what the file really holds is played, and a header that
// promises more says so on stderr. Each render must equal that of a file whose header is honest.
class UntrustedHeader : public ::testing::TestWithParam<HandMadeWav>, protected RenderFixture {};

TEST_P (UntrustedHeader, RendersWhatTheFileHolds)
{
    const auto& w = GetParam();
    writeBytes ("claims.wav", buildWav (w));
    writeBytes ("honest.wav", buildWav (honestTwin (w)));

    const auto r = run ({ "claims.wav", "-o", "claims-out.wav" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto warning = "warning: claims.wav's header promises " + juce::String (w.promisedFrames)
                       + " samples but the file holds only " + juce::String (w.expectedFrames) + "; rendering those";
    EXPECT_EQ (r.output.contains (warning), w.expectedFrames < w.promisedFrames) << r.output;

    ASSERT_EQ (run ({ "honest.wav", "-o", "honest-out.wav" }).exitCode, 0);
    const auto [rendered, rate] = readWav (folder.getChildFile ("claims-out.wav"));
    EXPECT_EQ (rendered.getNumSamples(), w.expectedFrames);
    EXPECT_EQ (bytesOf (folder.getChildFile ("claims-out.wav")), bytesOf (folder.getChildFile ("honest-out.wav")));
}

INSTANTIATE_TEST_SUITE_P (Files, UntrustedHeader, ::testing::Values (
    //          name                   rf64   ch bits promised frames  held bytes   odd  list  expected
    HandMadeWav { "DataCutShort",        false, 1, 16, 1000,           1200,        0,   false, 600 },
    HandMadeWav { "CutInsideAFrame",     false, 2, 16, 1000,           2403,        0,   false, 600 },
    HandMadeWav { "EightBitCutShort",    false, 1, 8,  1000,           500,         0,   false, 500 },
    HandMadeWav { "ClaimsAQuarterOfAGigabyte", false, 2, 16, 0x3ffffff, 32768,      0,   false, 8192 },
    HandMadeWav { "ClaimsFourGigabytes", false, 1, 16, 0x7fffff80,     32768,       0,   false, 16384 },
    HandMadeWav { "Rf64CutShort",        true,  2, 16, 1000,           2800,        0,   false, 700 },
    HandMadeWav { "OddChunkBeforeData",  false, 1, 16, 1000,           2000,        3,   false, 1000 },
    HandMadeWav { "ChunkAfterData",      false, 1, 16, 1000,           2000,        0,   true,  1000 }),
    NameOfCase());

//==============================================================================================
// Metadata chunks are never given to the framework's reader, which parses the iXML and aXML
// ones as XML documents: a crafted one crashed the renderer. A file carrying any of them
// renders exactly like the same file without it.
struct MetadataCase
{
    const char* name;
    const char* id;
    std::string contents;
};

void PrintTo (const MetadataCase& c, std::ostream* os) { *os << c.name; }

// The honest file with one chunk spliced in after its format chunk.
juce::MemoryBlock withChunk (const juce::MemoryBlock& wav, const char* id, const std::string& contents)
{
    constexpr size_t afterFormat = 12 + 8 + 16;
    juce::MemoryOutputStream out;
    out.write (wav.getData(), afterFormat);
    out.write (id, 4);
    out.writeInt ((int) contents.size());
    out.write (contents.data(), contents.size());
    if (contents.size() % 2 != 0)
        out.writeByte (0);
    out.write (static_cast<const char*> (wav.getData()) + afterFormat, wav.getSize() - afterFormat);

    auto result = out.getMemoryBlock();
    const auto riffSize = (juce::uint32) result.getSize() - 8;
    result.copyFrom (&riffSize, 4, 4);
    return result;
}

class WavMetadata : public ::testing::TestWithParam<MetadataCase>, protected RenderFixture {};

TEST_P (WavMetadata, IsIgnoredByTheRender)
{
    const auto honest = buildWav ({ "honest", false, 1, 16, 2000, 4000, 0, false, 2000 });
    writeBytes ("plain.wav", honest);
    writeBytes ("tagged.wav", withChunk (honest, GetParam().id, GetParam().contents));

    ASSERT_EQ (run ({ "plain.wav", "-o", "plain-out.wav" }).exitCode, 0);
    const auto r = run ({ "tagged.wav", "-o", "tagged-out.wav" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (bytesOf (folder.getChildFile ("tagged-out.wav")), bytesOf (folder.getChildFile ("plain-out.wav")));
}

INSTANTIATE_TEST_SUITE_P (Chunks, WavMetadata, ::testing::Values (
    MetadataCase { "IxmlDeclaringAnEntity", "iXML",
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY b \"&xb;\">]>\n<BWFXML a=\"&b;\">&b;</BWFXML>" },
    MetadataCase { "AxmlDeclaringAnEntity", "axml", "<!DOCTYPE x [<!ENTITY b \"&b;\">]><ebucore:ebuCoreMain>&b;</ebucore:ebuCoreMain>" },
    MetadataCase { "IxmlNestedDeeply", "iXML", [] { std::string nested; for (int i = 0; i < 200000; ++i) nested += "<a>"; return nested; }() },
    MetadataCase { "IxmlBrokenUtf8", "iXML", "<BWFXML>\xff\xfe\xc0</BWFXML>" },
    MetadataCase { "PlainIxml", "iXML", "<BWFXML><PROJECT>take</PROJECT></BWFXML>" },
    MetadataCase { "ListOfText", "LIST", std::string ("INFOINAM\x05\0\0\0take\0", 17) }),
    NameOfCase());

// A file of thousands of tiny chunks would keep the framework's header walk busy for minutes.
TEST_F (Render, AFileOfCountlessChunksIsRefused)
{
    const auto wav = buildWav ({ "honest", false, 1, 16, 100, 200, 0, false, 100 });
    constexpr size_t afterFormat = 12 + 8 + 16;
    juce::MemoryOutputStream out;
    out.write (wav.getData(), afterFormat);
    for (int i = 0; i < 10001; ++i)
    {
        out.write ("JUNK", 4);
        out.writeInt (2);
        out.write ("ab", 2);
    }
    out.write (static_cast<const char*> (wav.getData()) + afterFormat, wav.getSize() - afterFormat);
    auto many = out.getMemoryBlock();
    const auto riffSize = (juce::uint32) many.getSize() - 8;
    many.copyFrom (&riffSize, 4, 4);
    writeBytes ("chunks.wav", many);

    const auto r = run ({ "chunks.wav", "-o", "out.wav" });
    EXPECT_EQ (r.exitCode, 1) << r.output;
    EXPECT_TRUE (r.output.contains ("chunks.wav is made of more than 10000 chunks")) << r.output;
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}

//==============================================================================================
// An output given through a symbolic link writes the file the link leads to; the link stays.
struct LinkedOutputCase
{
    const char* name;
    std::vector<const char*> args;      // the link's name follows these
    const char* fileName;               // of the target, and (with "link-") of the link
    const char* startsWith;             // what the written file begins with
    const char* printed;                // the file the summary names, by its full path
};

void PrintTo (const LinkedOutputCase& c, std::ostream* os) { *os << c.name; }

class LinkedOutput : public ::testing::TestWithParam<LinkedOutputCase>, protected RenderFixture {};

TEST_P (LinkedOutput, WritesTheFileTheLinkLeadsTo)
{
    const auto& c = GetParam();
    writeWav ("in.wav", noise (2, 1000, 2), 44100.0);
    const auto target = folder.getChildFile ("real").getChildFile (c.fileName);
    target.getParentDirectory().createDirectory();
    target.replaceWithText ("old");
    const auto link = folder.getChildFile (juce::String ("link-") + c.fileName);
    ASSERT_EQ (::symlink ((juce::String ("real/") + c.fileName).toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    juce::StringArray args;
    for (auto* a : c.args)
        args.add (a);
    args.add (link.getFileName());
    const auto r = run (args);
    ASSERT_EQ (r.exitCode, 0) << r.output;

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (link.getLinkedTarget(), target);
    EXPECT_TRUE (bytesOf (target).toString().startsWith (c.startsWith)) << bytesOf (target).toString().substring (0, 8);
    EXPECT_TRUE (r.output.contains ("-> " + folder.getChildFile (c.printed).getFullPathName())) << r.output;
    EXPECT_EQ (leftoverTemporaryFiles(), juce::StringArray());
}

INSTANTIATE_TEST_SUITE_P (Options, LinkedOutput, ::testing::Values (
    LinkedOutputCase { "Output", { "in.wav", "-o" }, "out.wav", "RIFF", "real/out.wav" },
    LinkedOutputCase { "SavedState", { "in.wav", "-o", "o.wav", "--save-state" }, "state.bin", "VC2!", "o.wav" },
    LinkedOutputCase { "Snapshot", { "--snapshot" }, "window.png", "\x89PNG", "real/window.png" }),
    NameOfCase());

//==============================================================================================
TEST_F (Render, DashWritesTheWavToStandardOutputAndTheSummaryToStandardError)
{
    writeWav ("in.wav", noise (2, 5000, 4), 44100.0);
    ASSERT_EQ (run ({ "in.wav", "-o", "file.wav" }).exitCode, 0);

    RenderChild::Ending ending;
    {
        ChildStream out (folder.getChildFile ("stdout.wav")), err (folder.getChildFile ("stderr.txt"));
        RenderChild child (folder, { "in.wav", "-o", "-" }, out.fd, err.fd);
        ASSERT_TRUE (child.started());
        ending = child.wait();
    }
    const auto messages = folder.getChildFile ("stderr.txt").loadFileAsString();
    ASSERT_EQ (ending.exitCode, 0) << messages;

    EXPECT_EQ (bytesOf (folder.getChildFile ("stdout.wav")), bytesOf (folder.getChildFile ("file.wav")));
    EXPECT_TRUE (messages.contains ("in.wav: peak ")) << messages;
    EXPECT_TRUE (messages.contains ("-> standard output: peak ")) << messages;
    EXPECT_EQ (messages.trimEnd().indexOfChar ('\n'), -1) << "one summary line: " << messages;
    EXPECT_FALSE (folder.getChildFile ("-").exists());
}

TEST_F (Render, DashRefusesATerminal)
{
    const int terminalSide = ::posix_openpt (O_RDWR | O_NOCTTY);
    ASSERT_GE (terminalSide, 0);
    ASSERT_EQ (::grantpt (terminalSide), 0);
    ASSERT_EQ (::unlockpt (terminalSide), 0);
    const int terminal = ::open (::ptsname (terminalSide), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE (terminal, 0);

    RenderChild::Ending ending;
    {
        ChildStream err (folder.getChildFile ("stderr.txt"));
        RenderChild child (folder, { "-o", "-" }, terminal, err.fd);
        ::close (terminal);
        ending = child.wait();
    }
    ::close (terminalSide);

    const auto messages = folder.getChildFile ("stderr.txt").loadFileAsString();
    EXPECT_EQ (ending.exitCode, 2) << messages;
    EXPECT_TRUE (messages.startsWith ("fretwerk-render: ")) << messages;
    EXPECT_TRUE (messages.contains ("terminal")) << messages;
}

//==============================================================================================
// An 8 kHz mono 16-bit WAV of the given length, written a second at a time.
juce::File writeLongWav (const RenderFixture& f, const juce::String& name, int seconds)
{
    const auto file = f.folder.getChildFile (name);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 8000.0, 1, 16, {}, 0));
    const auto second = RenderFixture::noise (1, 8000, 11);
    for (int s = 0; s < seconds; ++s)
        writer->writeFromAudioSampleBuffer (second, 0, second.getNumSamples());
    return file;
}

// The render streams: a ten-minute input needs no more memory than a one-second one, give or
// take the framework's own. The ten-minute output alone is 38 MB (4.8 million stereo float
// frames); held in memory, input and output would add twice that.
TEST_F (Render, MemoryDoesNotGrowWithTheLengthOfTheInput)
{
    writeLongWav (*this, "second.wav", 1);
    writeLongWav (*this, "ten-minutes.wav", 600);

    auto peakOf = [this] (const juce::StringArray& args)
    {
        ChildStream out (folder.getChildFile ("stdout.txt")), err (folder.getChildFile ("stderr.txt"));
        RenderChild child (folder, args, out.fd, err.fd);
        return child.wait();
    };
    const auto shortRun = peakOf ({ "second.wav", "-o", "second-out.wav" });
    const auto longRun = peakOf ({ "ten-minutes.wav", "-o", "ten-minutes-out.wav" });
    ASSERT_EQ (shortRun.exitCode, 0);
    ASSERT_EQ (longRun.exitCode, 0) << folder.getChildFile ("stderr.txt").loadFileAsString();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (folder.getChildFile ("ten-minutes-out.wav").createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 600 * 8000);
    EXPECT_LT (longRun.peakKiB - shortRun.peakKiB, 30 * 1024) << "one second: " << shortRun.peakKiB << " KiB, ten minutes: " << longRun.peakKiB << " KiB";
}

//==============================================================================================
// A run ended by a signal leaves the target as it was and no half-written file: neither beside
// the target nor, for standard output, in the temporary folder.
struct InterruptionCase
{
    const char* name;
    int signalNumber;
    bool toStandardOutput;
};

void PrintTo (const InterruptionCase& c, std::ostream* os) { *os << c.name; }

class Interruption : public ::testing::TestWithParam<InterruptionCase>, protected RenderFixture {};

TEST_P (Interruption, LeavesNothingHalfWritten)
{
    const auto& c = GetParam();
    const auto temporaryFolder = folder.getChildFile ("tmp");
    temporaryFolder.createDirectory();
    const auto target = folder.getChildFile ("out.wav");
    target.replaceWithText ("precious");

    if (c.toStandardOutput)
    {
        // The copy to standard output starts once the render is complete, and stops when the
        // pipe is full: the child is then surely inside it, with its whole WAV in the temporary folder.
        writeLongWav (*this, "in.wav", 10);
        int pipeEnds[2];
        ASSERT_EQ (::pipe2 (pipeEnds, O_CLOEXEC), 0);
        ChildStream err (folder.getChildFile ("stderr.txt"));
        RenderChild child (folder, { "in.wav", "-o", "-" }, pipeEnds[1], err.fd, temporaryFolder);
        ::close (pipeEnds[1]);
        char start[4] {};
        ASSERT_EQ (::read (pipeEnds[0], start, 4), 4);
        EXPECT_EQ (std::string (start, 4), "RIFF");
        child.stop (c.signalNumber);
        const auto ending = child.wait();
        ::close (pipeEnds[0]);
        EXPECT_EQ (ending.signal, c.signalNumber);
    }
    else
    {
        // Long enough (ten minutes, a ten-minute tail, one sample per block) that the signal
        // arrives while the temporary file is being written.
        writeLongWav (*this, "in.wav", 600);
        ChildStream out (folder.getChildFile ("stdout.txt")), err (folder.getChildFile ("stderr.txt"));
        RenderChild child (folder, { "in.wav", "-o", "out.wav", "--tail", "600", "--block", "1" }, out.fd, err.fd, temporaryFolder);
        while (leftoverTemporaryFiles().isEmpty() && ! child.hasEnded())
            juce::Thread::sleep (1);
        if (child.hasEnded())
            GTEST_SKIP() << "the render ended before it could be interrupted";
        child.stop (c.signalNumber);
        EXPECT_EQ (child.wait().signal, c.signalNumber);
        EXPECT_EQ (target.loadFileAsString(), "precious");
    }

    EXPECT_EQ (leftoverTemporaryFiles(), juce::StringArray());
    EXPECT_EQ (temporaryFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

INSTANTIATE_TEST_SUITE_P (Signals, Interruption, ::testing::Values (
    InterruptionCase { "FileByTerminate", SIGTERM, false },
    InterruptionCase { "FileByInterrupt", SIGINT, false },
    InterruptionCase { "StandardOutputByHangUp", SIGHUP, true },
    InterruptionCase { "StandardOutputByTerminate", SIGTERM, true }),
    NameOfCase());
} // namespace

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
