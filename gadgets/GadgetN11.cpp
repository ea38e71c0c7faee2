#include "GadgetN11.h"
#include "WideLoopsBuild.h"

#include <algorithm>

GadgetN11::GadgetN11()
    : WideLoops ("Varuroveda", 7, 3, { "Tone", "Dry", "Wet", "" }, { 0.5f, 0.0f, 1.0f, 0.5f }),
      scratch (2, 1)
{
    description = "Convolution usually serves for reverberation, or for the impulse response of a speaker cabinet. "
                  "But what happens when any sound at all is taken as the impulse response? The impulses of the "
                  "Varuroveda are random examples of that idea: pick one and hear what your guitar becomes.";
    hasImpulseSelector = true;
}

void GadgetN11::prepare (double newSampleRate, int newBlockSize)
{
    Gadgets::prepare (newSampleRate, newBlockSize);

    // Library entry 0 belongs to the recorder model; the selector's eight impulses follow it.
    loadedImpulse = requestedImpulse.load();
    engineL.requestImpulse (loadedImpulse + 1, newSampleRate, newBlockSize);
    engineR.requestImpulse (loadedImpulse + 1, newSampleRate, newBlockSize);

    // At least one sample, so that a block can always be worked through in pieces.
    const int length = std::max (1, newBlockSize);
    if (length != scratch.getNumSamples())
        scratch.setSize (2, length);
}

void GadgetN11::updateInternals()
{
    needsUpdate = false;

    const float dry = control (1);
    const float wet = control (2);
    dryGain = dry == 0.0f ? 0.0f : std::pow (10.0f, (dry * 60.0f - 60.0f) / 20.0f);
    wetGain = wet == 0.0f ? 0.0f : std::pow (10.0f, (wet * 60.0f - 60.0f) / 20.0f);

    toneL.set (control (0), fs());
    toneR.set (control (0), fs());

    // Only a new impulse choice reloads; the other controls never do.
    requestImpulseAhead();
}

void GadgetN11::requestImpulseAhead()
{
    // Both threads may ask at once; a second request of the same impulse only loads it again.
    const int wanted = requestedImpulse;
    if (wanted != loadedImpulse.exchange (wanted))
    {
        engineL.requestImpulse (wanted + 1, sampleRate, blockSize);
        engineR.requestImpulse (wanted + 1, sampleRate, blockSize);
    }
}

void GadgetN11::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    // Hosts may send more than the block size they announced; the dry copy and the engines
    // then take the block in pieces of the prepared size.
    const int piece = scratch.getNumSamples();
    for (int done = 0; done < n; done += piece)
        processPiece (left + done, right + done, std::min (piece, n - done));

    toneL.flush();
    toneR.flush();
}

void GadgetN11::processPiece (float* left, float* right, int n) noexcept
{
    float* dryL = scratch.getWritePointer (0);
    float* dryR = scratch.getWritePointer (1);
    for (int i = 0; i < n; ++i)
    {
        dryL[i] = left[i] * dryGain;
        dryR[i] = right[i] * dryGain;
    }

    engineL.processMono (left, n);
    engineR.processMono (right, n);

    for (int i = 0; i < n; ++i)
    {
        left[i] = left[i] * wetGain + dryL[i];
        right[i] = right[i] * wetGain + dryR[i];
    }

    for (int i = 0; i < n; ++i)
    {
        left[i] = toneL.processSample (left[i]);
        right[i] = toneR.processSample (right[i]);
    }
}

void GadgetN11::reset()
{
    engineL.clearHistory();
    engineR.clearHistory();
    scratch.clear();
    toneL.reset();
    toneR.reset();
}

template class WideLoops<GadgetN11>;
