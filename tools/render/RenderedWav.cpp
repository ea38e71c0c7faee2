#include "RenderedWav.h"

#include "Failure.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
// The temporary file being written, for the signal handler to remove: an interrupted run must
// not leave a half-written WAV behind, beside the target or in the temporary folder.
char pendingPath[PATH_MAX] {};
volatile std::sig_atomic_t pending = 0;

// The handler runs once: the signal, raised again, then ends the run as it would have.
extern "C" void removePendingFileAndStop (int signalNumber)
{
    if (pending != 0)
        ::unlink (pendingPath);
    std::raise (signalNumber);
}

void removeOnInterruption (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    if (path.size() >= sizeof (pendingPath))
        return;
    std::memcpy (pendingPath, path.c_str(), path.size() + 1);
    pending = 1;

    struct sigaction action {};
    action.sa_handler = removePendingFileAndStop;
    action.sa_flags = SA_RESETHAND;
    sigemptyset (&action.sa_mask);
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaction (signalNumber, &action, nullptr);
}

// A temporary file beside the target, so that putting it in place is a rename on the same file
// system; standard output has no folder, so its copy waits in the system's temporary folder.
juce::TemporaryFile temporaryFor (const FileChecks::Destination& destination)
{
    if (destination.standardOutput)
        return juce::TemporaryFile (".wav");
    return juce::TemporaryFile (destination.file);
}
} // namespace

RenderedWav::RenderedWav (const FileChecks::Destination& d, double sampleRate)
    : destination (d), temp (temporaryFor (d))
{
    if (! destination.standardOutput && ! destination.file.getParentDirectory().createDirectory())
        fail ("cannot create the folder of " + destination.file.getFullPathName() + "; choose another place with -o");

    // Armed before the file exists and never disarmed, so there is no moment in which a signal
    // would leave it: once the file has been renamed into place or deleted, removing it again
    // finds nothing.
    removeOnInterruption (temp.getFile());

    auto stream = temp.getFile().createOutputStream();
    if (stream == nullptr)
        cannotWrite();

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
    if (writer == nullptr)
        cannotWrite();
    stream.release();   // the writer owns it now
}

void RenderedWav::write (const juce::AudioBuffer<float>& block, int numSamples)
{
    if (! writer->writeFromAudioSampleBuffer (block, 0, numSamples))
        cannotWrite();
}

void RenderedWav::finish()
{
    // The writer completes the header, which needs the final length, when it is deleted.
    writer.reset();
    if (destination.standardOutput)
        copyToStandardOutput();
    else if (! temp.overwriteTargetFileWithTemporary())
        cannotWrite();
}

void RenderedWav::cannotWrite() const
{
    if (destination.standardOutput)
        fail ("cannot write the WAV for standard output into the temporary folder; check that there is room");
    fail ("cannot write " + destination.file.getFullPathName() + "; check that its folder is writable, or choose another place");
}

void RenderedWav::copyToStandardOutput() const
{
    juce::FileInputStream in (temp.getFile());
    if (in.failedToOpen())
        cannotWrite();

    std::vector<char> buffer (1 << 16);
    for (;;)
    {
        const int count = in.read (buffer.data(), (int) buffer.size());
        if (count <= 0)
            break;
        for (int done = 0; done < count;)
        {
            const auto written = ::write (STDOUT_FILENO, buffer.data() + done, (size_t) (count - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                fail ("cannot write to standard output: " + juce::String (std::strerror (errno)));
            done += (int) written;
        }
    }
}
