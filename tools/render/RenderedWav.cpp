#include "RenderedWav.h"

#include "Failure.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
// The temporary file being written, for the signal handler to remove: an interrupted run must
// not leave a half-written WAV behind.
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
} // namespace

// The temporary file lies beside the target, so that putting it in place is a rename.
RenderedWav::RenderedWav (const juce::File& targetFile, double sampleRate)
    : target (targetFile), temp (targetFile)
{
    if (! target.getParentDirectory().createDirectory())
        fail ("cannot create the folder of " + target.getFullPathName() + "; choose another place with -o");

    // Armed before the file exists, so there is no moment in which a signal would leave it.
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

RenderedWav::~RenderedWav()
{
    pending = 0;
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
    if (! temp.overwriteTargetFileWithTemporary())
        cannotWrite();
}

void RenderedWav::cannotWrite() const
{
    fail ("cannot write " + target.getFullPathName() + "; check that its folder is writable, or choose another place");
}
