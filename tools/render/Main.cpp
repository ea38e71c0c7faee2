// fretwerk-render: runs the plug-in's processor offline the way a host does (prepare once,
// then fixed-size blocks with MIDI and a transport), from a WAV file or the built-in guitar
// clip into a 32-bit float stereo WAV file, and prints the levels it saw.

#include "Failure.h"
#include "FileChecks.h"
#include "InputAudio.h"
#include "RenderedWav.h"

#include "core/FretwerkAudioProcessor.h"
#include "core/NumberText.h"
#include "core/ParameterXml.h"
#include "core/PresetManager.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <unistd.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
const char* const usage =
    "usage: fretwerk-render [INPUT.wav] [options]\n"
    "Plays a WAV file (mono or stereo, any rate), or without INPUT the built-in guitar clip,\n"
    "through Fretwerk's four slots and writes a 32-bit float stereo WAV.\n"
    "\n"
    "  -o, --output FILE.wav   where to write the result (default out/render.wav); - writes the WAV\n"
    "                          to standard output (not a terminal) and the summary to stderr\n"
    "  --preset FILE.pmt       start from a preset file, e.g. one from the presets/ folder\n"
    "  --state FILE            start from a state saved with --save-state (as a host stores it)\n"
    "  --set NAME=VALUE        set one parameter to a normalised value from 0 to 1; repeatable.\n"
    "                          Choose a pedal with ALGO-SLOTn = index / 13 before its controls\n"
    "  --cc SAMPLE:CC:VALUE    send MIDI controller CC (0-127) with VALUE (0-127) at a sample\n"
    "                          position, as for MIDI learn; repeatable\n"
    "  --program SAMPLE:N      send MIDI Program Change N (0-127) at a sample position, which loads\n"
    "                          the N-th preset of the library as the plug-in does with its option\n"
    "                          turned on (this run only); the load completes before the next block\n"
    "  --library FOLDER        the preset library --program counts in (default: the user's own,\n"
    "                          ~/.config/Fretwerk/Presets)\n"
    "  --rate HZ               play the built-in clip at another sample rate (a file keeps its own)\n"
    "  --block N               process in blocks of N samples (default 512)\n"
    "  --tempo BPM             the host tempo for synced delays (default 120)\n"
    "  --tail SECONDS          render this long past the end of the input, for echoes and reverb\n"
    "  --save-state FILE       also write the resulting state, to reload with --state\n"
    "  --save-preset CAT/NAME  also save the resulting settings as preset NAME of category CAT in\n"
    "                          your own library, ~/.config/Fretwerk/Presets/CAT/NAME.pmt (or in the\n"
    "                          one --library names), where every format's preset menu lists it\n"
    "  --list                  print every parameter with its value and the pedals, then stop\n"
    "  --list-programs         print which preset each MIDI program number loads, then stop\n"
    "  --snapshot FILE.png     paint the plug-in window for the resulting state instead of rendering\n"
    "  --scale 1|1.5|2         the zoom of the --snapshot picture (default 1: the window's own size)\n"
    "  -h, --help              show this help\n"
    "  --version               show the version, then stop\n"
    "\n"
    "Presets, --state and --set apply in the order given.\n"
    "\n"
    "A result is written to a temporary file that replaces the target only once complete, so a\n"
    "failed or interrupted run leaves the old file as it was. An output that is a symbolic link\n"
    "writes the file the link leads to, and the link stays a link; a link to nothing is refused.\n"
    "So is an output (-o, --save-state, --snapshot) that is the input file under any name, a\n"
    "folder, a device, a named pipe or a socket. --preset and --state read only regular files of\n"
    "up to a megabyte. A WAV file is read as far as it really goes: if its header promises more\n"
    "than it holds, what is there is rendered, with a warning.\n"
    "\n"
    "Examples:\n"
    "  fretwerk-render -o plate.wav --preset \"presets/Ambient/Endless Plate.pmt\" --tail 3\n"
    "  fretwerk-render my-guitar.wav -o phased.wav --set ALGO-SLOT1=0.3846 --set PRM3-SLOT1=0.8\n"
    "  fretwerk-render --set ALGO-SLOT1=0.6923 --list\n"
    "  fretwerk-render my-guitar.wav -o - --preset \"presets/Guitar/Warm Crunch.pmt\" | aplay\n";

// A mistake on the command line: the message names it, and points to the help.
[[noreturn]] void badArgument (const juce::String& message)
{
    fail (message + "; see fretwerk-render --help", 2);
}

double parseNumber (const juce::String& text, const juce::String& what, double lo, double hi)
{
    const auto trimmed = text.trim();
    char* end = nullptr;
    const double v = std::strtod (trimmed.toRawUTF8(), &end);
    if (trimmed.isEmpty() || end == nullptr || *end != '\0' || ! std::isfinite (v) || v < lo || v > hi)
        badArgument ("bad " + what + " '" + text + "' (expected " + juce::String (lo) + " to " + juce::String (hi) + ")");
    return v;
}

int parseInteger (const juce::String& text, const juce::String& what, int lo, int hi)
{
    const double v = parseNumber (text, what, lo, hi);
    if (v != std::floor (v))
        badArgument ("bad " + what + " '" + text + "' (expected a whole number)");
    return (int) v;
}

// A MIDI message given as fields separated by colons, the first its sample position.
juce::StringArray timedMessage (const juce::String& option, const juce::String& text, const char* form, int numFields)
{
    juce::StringArray parts;
    parts.addTokens (text, ":", {});
    if (parts.size() != numFields)
        badArgument (option + " expects " + form + ", got '" + text + "'");
    return parts;
}

juce::int64 parseSamplePosition (const juce::String& text)
{
    const double sample = parseNumber (text, "sample position", 0.0, 1.0e12);
    if (sample != std::floor (sample))
        badArgument ("bad sample position '" + text + "' (expected a whole number)");
    return (juce::int64) sample;
}

struct ControlChange
{
    juce::int64 sample;
    int controller;
    int value;
};

struct ProgramChange
{
    juce::int64 sample;
    int program;
};

struct Options
{
    juce::File input, output;
    bool outputToStandardOutput = false;
    std::vector<std::pair<bool, juce::File>> presetsAndStates;     // true: state chunk
    std::vector<std::pair<int, float>> settings;
    std::vector<ControlChange> controlChanges;
    std::vector<ProgramChange> programChanges;   // in the order of their positions
    juce::File library;
    std::optional<double> rate, tempo;
    int blockSize = 512;
    double tailSeconds = 0.0;
    juce::File saveState;
    juce::File savePreset;
    juce::File snapshot;
    float snapshotScale = 1.0f;
    bool list = false;
    bool listPrograms = false;
};

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

int findParameter (const juce::String& name)
{
    for (int i = 0; i < ParameterBank::numParameters; ++i)
        if (ParameterBank::hostName (i).equalsIgnoreCase (name))
            return i;
    return -1;
}

Options parseArguments (const juce::StringArray& args)
{
    Options o;
    o.output = fileArgument ("out/render.wav");
    bool haveInput = false;
    juce::String presetName;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                badArgument (arg + " needs a value");
            return args[++i];
        };

        if (arg == "-o" || arg == "--output")
        {
            const auto name = value();
            o.outputToStandardOutput = name == "-";
            o.output = o.outputToStandardOutput ? juce::File() : fileArgument (name);
        }
        else if (arg == "--preset")                 o.presetsAndStates.push_back ({ false, fileArgument (value()) });
        else if (arg == "--state")                  o.presetsAndStates.push_back ({ true, fileArgument (value()) });
        else if (arg == "--save-state")             o.saveState = fileArgument (value());
        else if (arg == "--save-preset")            presetName = value();
        else if (arg == "--rate")                   o.rate = parseNumber (value(), "sample rate", 8000.0, 384000.0);
        else if (arg == "--block")                  o.blockSize = parseInteger (value(), "block size", 1, 65536);
        else if (arg == "--tempo")                  o.tempo = parseNumber (value(), "tempo", 1.0, 999.0);
        else if (arg == "--tail")                   o.tailSeconds = parseNumber (value(), "tail", 0.0, 600.0);
        else if (arg == "--list")                   o.list = true;
        else if (arg == "--list-programs")          o.listPrograms = true;
        else if (arg == "--snapshot")               o.snapshot = fileArgument (value());
        else if (arg == "--scale")
        {
            const auto text = value();
            if (text != "1" && text != "1.5" && text != "2")
                badArgument ("--scale expects 1, 1.5 or 2, got '" + text + "'");
            o.snapshotScale = text.getFloatValue();
        }
        else if (arg == "--set")
        {
            const auto setting = value();
            if (! setting.containsChar ('='))
                badArgument ("--set expects NAME=VALUE, got '" + setting + "'");
            const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
            const int index = findParameter (name);
            if (index < 0)
                fail ("unknown parameter '" + name + "'; fretwerk-render --list names them all", 2);
            o.settings.push_back ({ index, (float) parseNumber (setting.fromFirstOccurrenceOf ("=", false, false),
                                                                "value for " + name, 0.0, 1.0) });
        }
        else if (arg == "--cc")
        {
            const auto parts = timedMessage (arg, value(), "SAMPLE:CC:VALUE", 3);
            o.controlChanges.push_back ({ parseSamplePosition (parts[0]),
                                          parseInteger (parts[1], "controller", 0, 127),
                                          parseInteger (parts[2], "controller value", 0, 127) });
        }
        else if (arg == "--program")
        {
            const auto parts = timedMessage (arg, value(), "SAMPLE:N", 2);
            o.programChanges.push_back ({ parseSamplePosition (parts[0]), parseInteger (parts[1], "program", 0, 127) });
        }
        else if (arg == "--library")
        {
            o.library = fileArgument (value());
            if (! o.library.isDirectory())
                badArgument ("--library expects a folder of preset categories, not '" + o.library.getFullPathName() + "'");
        }
        else if (arg == "-h" || arg == "--help")
        {
            std::cout << usage;
            std::exit (0);
        }
        else if (arg == "--version")
        {
            std::cout << "fretwerk-render " FRETWERK_VERSION "\n";
            std::exit (0);
        }
        else if (arg.startsWith ("-"))
            badArgument ("unknown option " + arg);
        else if (haveInput)
            badArgument ("more than one input file given");
        else
        {
            o.input = fileArgument (arg);
            haveInput = true;
        }
    }

    std::stable_sort (o.programChanges.begin(), o.programChanges.end(),
                      [] (const ProgramChange& a, const ProgramChange& b) { return a.sample < b.sample; });
    if (haveInput && o.rate)
        badArgument ("--rate applies only to the built-in clip; a file is rendered at its own rate");
    if (o.snapshot != juce::File() && o.snapshot.getFileExtension().toLowerCase() != ".png")
        badArgument ("--snapshot expects a .png file name");
    if (presetName.isNotEmpty())
    {
        // Saved where the plug-ins look for the user's own presets, unless told otherwise.
        const auto library = o.library != juce::File() ? o.library : PresetManager::getUserRootFolder();
        if (presetName.containsChar ('/'))
            o.savePreset = PresetManager::presetFileIn (library, presetName.upToFirstOccurrenceOf ("/", false, false),
                                                        presetName.fromFirstOccurrenceOf ("/", false, false));
        if (o.savePreset == juce::File())
            badArgument ("--save-preset expects CATEGORY/NAME, such as \"Guitar/My Lead\", not '" + presetName + "'");
    }
    return o;
}

//==============================================================================================
// Loads the forty values of a .pmt preset file into the parameter bank, the way the preset
// library reads its files: ALGO attributes are gadget indexes, the others normalised values,
// and a file that declares more than forty parameters is not read.
void loadPresetFile (FretwerkAudioProcessor& processor, const juce::File& file)
{
    const auto bytes = FileChecks::readDocument (file);
    const auto notAPreset = file.getFileName() + " is not a preset file; give a .pmt file as Fretwerk saves them (see presets/)";

    // The library reads a document without a count as one with nothing in it; given by name on
    // the command line, it is more likely some other XML file.
    const auto xml = ParameterXml::parseDocument (bytes.getData(), bytes.getSize());
    if (xml == nullptr || ! xml->hasAttribute ("NumParameters"))
        fail (notAPreset);

    switch (PresetManager::readValues (*xml, processor.parameters))
    {
        case PresetManager::ReadResult::values:
            break;
        case PresetManager::ReadResult::notAPreset:
            fail (notAPreset);
        case PresetManager::ReadResult::tooManyParameters:
            fail (file.getFileName() + " declares more than " + juce::String (ParameterBank::numParameters)
                  + " parameters; it was not written by this version of Fretwerk");
    }
    processor.applyAllParameters();
}

// A host restores a chunk without the forty values (keeping the defaults) rather than refuse its
// own project; a file handed to the renderer without them is a mistake worth reporting.
bool holdsEveryParameter (const juce::MemoryBlock& chunk)
{
    // Only asked once restoreState has accepted the chunk, so the framework may parse its text.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    return xml != nullptr && xml->hasAttribute ("NumParameters")
        && NumberText::intAttribute (*xml, "NumParameters") == ParameterBank::numParameters;
}

void loadStateFile (FretwerkAudioProcessor& processor, const juce::File& file)
{
    const auto bytes = FileChecks::readDocument (file);
    if (! processor.restoreState (bytes.getData(), (int) bytes.getSize()) || ! holdsEveryParameter (bytes))
        fail (file.getFileName() + " is not a saved Fretwerk state; give a file written with --save-state");
}

//==============================================================================================
// The transport a host would report: playing from the start at a fixed tempo.
class RenderPlayHead final : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double bpmToReport, double rate) : bpm (bpmToReport), sampleRate (rate) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        info.setTimeInSamples (position);
        info.setTimeInSeconds ((double) position / sampleRate);
        info.setPpqPosition ((double) position / sampleRate * bpm / 60.0);
        return info;
    }

    juce::int64 position = 0;

private:
    double bpm, sampleRate;
};

class Progress
{
public:
    Progress() : enabled (isatty (STDERR_FILENO) != 0) {}

    void show (double fraction)
    {
        if (! enabled)
            return;
        const int percent = juce::jlimit (0, 100, (int) (fraction * 100.0));
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        const int filled = percent * width / 100;
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ')
                  << "] " << percent << "%" << std::flush;
    }

    void finish()
    {
        if (enabled && lastPercent >= 0)
            std::cerr << "\r" << std::string ((size_t) width + 8, ' ') << "\r" << std::flush;
    }

private:
    static constexpr int width = 40;
    bool enabled;
    int lastPercent = -1;
};

// Peak and rms of everything added, both channels together, gathered block by block.
class Levels
{
public:
    void add (const juce::AudioBuffer<float>& block, int numSamples)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
        {
            peak = juce::jmax (peak, block.getMagnitude (c, 0, numSamples));
            const auto* samples = block.getReadPointer (c);
            for (int i = 0; i < numSamples; ++i)
                sumOfSquares += (double) samples[i] * samples[i];
        }
        count += (juce::int64) block.getNumChannels() * numSamples;
    }

    juce::String describe() const
    {
        const double rms = std::sqrt (sumOfSquares / (double) juce::jmax ((juce::int64) 1, count));
        auto db = [] (double v) { return v > 0.0 ? juce::String (20.0 * std::log10 (v), 1) : juce::String ("-inf"); };
        return "peak " + db (peak) + " dBFS, rms " + db (rms) + " dBFS";
    }

private:
    double sumOfSquares = 0.0;
    float peak = 0.0f;
    juce::int64 count = 0;
};

void listParameters (FretwerkAudioProcessor& processor)
{
    std::cout << "Parameters (NAME = normalised value: text)\n";
    for (int i = 0; i < processor.getNumParameters(); ++i)
        std::cout << "  " << processor.getParameterName (i).paddedRight (' ', 14) << " = "
                  << juce::String (processor.getParameter (i), 4) << ": " << processor.getParameterText (i) << "\n";

    const auto& slot = processor.slots[0];
    const int last = slot.getNumGadgets() - 1;
    std::cout << "Gadgets (ALGO-SLOTn = index / " << last << ")\n";
    for (int g = 0; g <= last; ++g)
        std::cout << "  " << juce::String (g).paddedLeft (' ', 2) << "  " << slot.getGadget (g).name << "\n";
}

// The program numbers of the library as a table (Markdown, which reads as plain text too).
void listPrograms (const PresetManager& library)
{
    std::cout << "| Program | Category | Preset |\n|--------:|----------|--------|\n";
    const auto order = library.getProgramOrder();
    for (int n = 0; n < juce::jmin (128, order.size()); ++n)
        std::cout << "| " << n << " | " << order[n].getParentDirectory().getFileName() << " | "
                  << order[n].getFileNameWithoutExtension() << " |\n";
}

// Writes a small result in one piece: the bytes go to a temporary file beside the destination,
// which then takes its place, so a failed write leaves the old file as it was.
void writeWhole (const FileChecks::Destination& destination, const void* data, size_t size)
{
    if (! destination.file.getParentDirectory().createDirectory() || ! destination.file.replaceWithData (data, size))
        fail ("cannot write " + destination.describe() + "; check that its folder is writable, or choose another place");
}

// Paints the plug-in window, as a user would first see it for this state, into a PNG.
void writeSnapshot (FretwerkAudioProcessor& processor, const FileChecks::Destination& destination, float scale)
{
    processor.prepareToPlay (44100.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // Painted at the zoom asked for, whatever zoom the user chose for windows on screen.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    editor.reset();

    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, bytes))
        fail ("cannot encode the picture for " + destination.describe());
    writeWhole (destination, bytes.getData(), bytes.getDataSize());
    std::cout << "snapshot " << image.getWidth() << " x " << image.getHeight() << " -> " << destination.describe() << "\n";
}

void applyPresetsAndSettings (FretwerkAudioProcessor& processor, const Options& options)
{
    for (const auto& [isState, file] : options.presetsAndStates)
        isState ? loadStateFile (processor, file) : loadPresetFile (processor, file);
    for (const auto& [index, value] : options.settings)
        processor.setParameter (index, value);
}

//==============================================================================================
// The input's part of a block, and silence after its end, where the tail lets echoes ring out.
void readBlock (InputAudio& input, juce::AudioBuffer<float>& block, juce::int64 position, Levels& inputLevels)
{
    const int numSamples = block.getNumSamples();
    const int fromInput = (int) juce::jlimit ((juce::int64) 0, (juce::int64) numSamples, input.length - position);
    if (fromInput > 0)
    {
        input.read (block, position, fromInput);
        inputLevels.add (block, fromInput);
    }
    if (fromInput < numSamples)
        block.clear (fromInput, numSamples - fromInput);
}

// The controller messages that fall within a block, at their offsets in it.
void collectControlChanges (juce::MidiBuffer& midi, const std::vector<ControlChange>& changes, juce::int64 position, int numSamples)
{
    midi.clear();
    for (const auto& cc : changes)
        if (cc.sample >= position && cc.sample < position + numSamples)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, cc.controller, cc.value), (int) (cc.sample - position));
}

// Impulses load on worker threads; a render waits for them wherever a host's playback would
// already have them, so that every run gives the same samples.
void waitForImpulses (FretwerkAudioProcessor& processor)
{
    for (int waited = 0; waited < 10000 && ! processor.impulsesReady(); ++waited)
        juce::Thread::sleep (1);
}

// The message thread's part of a Program Change, between two blocks.
void serveProgramChanges (FretwerkAudioProcessor& processor)
{
    if (processor.loadRequestedProgram())
        waitForImpulses (processor);
}

struct RenderLevels
{
    Levels input, output;
};

// Plays the input and its tail through the processor a block at a time, each block read,
// processed and written before the next, so that memory stays the same for any length.
RenderLevels render (FretwerkAudioProcessor& processor, InputAudio& input, RenderedWav& wav, const Options& options)
{
    const double sampleRate = input.sampleRate;
    const auto total = input.length + (juce::int64) std::round (options.tailSeconds * sampleRate);

    std::unique_ptr<RenderPlayHead> playHead;
    if (options.tempo)
    {
        playHead = std::make_unique<RenderPlayHead> (*options.tempo, sampleRate);
        processor.setPlayHead (playHead.get());
    }

    const int blockSize = options.blockSize;
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    RenderLevels levels;
    Progress progress;
    waitForImpulses (processor);

    auto nextProgram = options.programChanges.begin();
    for (juce::int64 pos = 0; pos < total;)
    {
        // A Program Change arrives between two blocks, in a block of no samples as a host sends
        // pending events, and its load completes before the next block, as a host's message
        // thread would complete it while the old sound fades.
        for (; nextProgram != options.programChanges.end() && nextProgram->sample <= pos; ++nextProgram)
        {
            juce::AudioBuffer<float> none (buffer.getArrayOfWritePointers(), 2, 0, 0);
            midi.clear();
            midi.addEvent (juce::MidiMessage::programChange (1, nextProgram->program), 0);
            processor.processBlock (none, midi);
            serveProgramChanges (processor);
        }

        // Blocks end where the next Program Change is due.
        auto end = juce::jmin (pos + blockSize, total);
        if (nextProgram != options.programChanges.end())
            end = juce::jmin (end, nextProgram->sample);
        const int n = (int) (end - pos);

        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, n);
        readBlock (input, block, pos, levels.input);
        collectControlChanges (midi, options.controlChanges, pos, n);
        if (playHead != nullptr)
            playHead->position = pos;

        processor.processBlock (block, midi);
        serveProgramChanges (processor);
        levels.output.add (block, n);
        wav.write (block, n);
        pos = end;
        progress.show ((double) pos / (double) total);
    }
    progress.finish();
    processor.releaseResources();
    processor.setPlayHead (nullptr);
    return levels;
}

// Where the results of a run go. Each is checked before any work is done, so a refusal costs
// nothing and leaves every file as it was.
struct Destinations
{
    std::optional<FileChecks::Destination> output, state, preset, snapshot;
};

Destinations checkDestinations (const Options& o)
{
    Destinations d;
    if (o.list || o.listPrograms)
        return d;

    if (o.snapshot != juce::File())
    {
        d.snapshot = FileChecks::checkDestination (o.snapshot, "--snapshot", o.input);
        return d;
    }

    d.output = o.outputToStandardOutput ? FileChecks::standardOutputDestination()
                                        : FileChecks::checkDestination (o.output, "-o", o.input);
    if (o.saveState != juce::File())
        d.state = FileChecks::checkDestination (o.saveState, "--save-state", o.input);
    if (o.savePreset != juce::File())
        d.preset = FileChecks::checkDestination (o.savePreset, "--save-preset", o.input);
    return d;
}

int run (const juce::StringArray& args)
{
    const auto options = parseArguments (args);
    const auto destinations = checkDestinations (options);

    // The renderer is no plug-in library: it may be installed in a system folder, where a
    // preset library of its own would have no place. A state that names a preset finds it in
    // the user's own library, if there is one; nothing is created for it.
    const auto userLibrary = options.library != juce::File() ? options.library : PresetManager::getUserRootFolder();
    PresetManager::setDefaultRootFolders (userLibrary.isDirectory() ? userLibrary : juce::File(), {});

    FretwerkAudioProcessor processor;
    applyPresetsAndSettings (processor, options);
    if (! options.programChanges.empty())
        processor.setProgramChangeEnabled (true);

    if (options.list)
    {
        listParameters (processor);
        return 0;
    }

    if (options.listPrograms)
    {
        listPrograms (*processor.presetManager);
        return 0;
    }

    if (destinations.snapshot)
    {
        writeSnapshot (processor, *destinations.snapshot, options.snapshotScale);
        return 0;
    }

    auto input = options.input != juce::File() ? InputAudio::openFile (options.input) : InputAudio::builtInClip (options.rate);
    const auto& output = *destinations.output;
    RenderedWav wav (output, input.sampleRate);
    const auto levels = render (processor, input, wav, options);
    wav.finish();

    if (destinations.state)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        writeWhole (*destinations.state, state.getData(), state.getSize());
    }

    if (destinations.preset)
    {
        // Through the library's own save, as the plug-in window's "save as..." writes a preset.
        const auto& file = destinations.preset->file;
        if (! file.getParentDirectory().createDirectory() || ! processor.presetManager->savePreset (file))
            fail ("cannot save the preset " + destinations.preset->describe() + "; check that its folder is writable");
    }

    // Standard output may carry the WAV itself, and nothing else.
    auto& report = output.standardOutput ? std::cerr : std::cout;
    report << input.name << ": " << levels.input.describe() << " -> " << output.describe() << ": " << levels.output.describe() << "\n";
    if (destinations.preset)
        report << "preset -> " << destinations.preset->describe() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // A reader of standard output that goes away (a pipe into head, say) makes the write fail
    // with a message instead of ending the run without a word.
    std::signal (SIGPIPE, SIG_IGN);

    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        return run (args);
    }
    catch (const Failure& f)
    {
        std::cerr << "fretwerk-render: " << f.message << "\n";
        return f.exitCode;
    }
    catch (const std::exception& e)
    {
        std::cerr << "fretwerk-render: " << e.what() << "\n";
        return 1;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
