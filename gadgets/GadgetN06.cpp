/*
 * A stereo comb filter: updateInternals turns the knobs into a base position, a comb amount, sweep
 * depths and an oscillator rate, and render turns them, sample by sample, into a smoothed delay
 * read with linear interpolation from two circular buffers that run backward. The comb knob
 * chooses what each buffer holds: the dry input for feedforward, the output for feedback. Reset
 * clears the buffers, the smoother, the oscillator and the envelope.
 */
#include "GadgetN06.h"
#include "WideLoopsBuild.h"

GadgetN06::GadgetN06()
    : WideLoops ("Rureroveza", 5, 4, { "Delay", "Feedback", "LFO", "Env" }, { 0.5f, 0.5f, 0.0f, 0.5f })
{
    description = "I think it is not always that easy to find comb filter effects in plug-ins. That's why the "
                  "Rureroveza gadget has been developed here. It is the comb filter effect you have always dreamed "
                  "about to use on your guitar, synth sounds... Or maybe you don't dream of comb filters.";
}

void GadgetN06::updateInternals()
{
    needsUpdate = false;
    const float rate = fs();

    basePosition = control (0);
    combKnob = control (1);
    delaySmoother.setLowpass (dsp::OnePoleFilter::prewarp (31.415928f, rate));
    sweep.setFromKnobs (control (3), control (2));
    lfoRate = dsp::knobToRate (control (2));
    dsp::setSweepEnvelopeTimes (envelope, rate);
}

void GadgetN06::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    // Knob 0 gives a feedforward gain of 0.99, 0.25 gives 0.495 and 0.5 gives 0; above the middle
    // the feedback gain rises back to 0.99 at 1, which keeps the loop gain below one.
    const bool feedforward = combKnob <= 0.5f;
    const float gain = feedforward ? (1.0f - 2.0f * combKnob) * 0.99f : (2.0f * combKnob - 1.0f) * 0.99f;

    // With the knob exactly in the middle the comb must vanish without a trace: the delayed
    // term is left out rather than multiplied by zero, so a signed zero keeps its sign and an
    // earlier non-finite sample in the line cannot come back as NaN.
    const bool passThrough = feedforward && gain == 0.0f;

    // beginBlock and endBlock bracket the loop, which asks for the oscillator angle by sample
    // index within the block.
    lfo.beginBlock (lfoRate, sampleRate);

    for (int i = 0; i < n; ++i)
    {
        const float inL = left[i];
        const float inR = right[i];

        const float e = envelope.processRms (inL, inR);
        const float pos = sweep.position (basePosition, e, dsp::Lfo::sine (lfo.argument (i)));

        // One knob end is the shortest delay: 8 samples at pos 1, 4095 at pos 0.
        const float closeness = 1.0f - pos;
        const float target = closeness * closeness * 4087.0f + 8.0f;
        const float dS = delaySmoother.processSample (target);
        const int whole = (int) std::floor (dS);
        const float frac = dS - (float) whole;
        // The line runs backward, so the cell written d samples ago sits at writeIndex + d. The
        // read comes before this sample's write; at pos 0.5, dS is 1029.75, which mixes the cells
        // from 1029 and 1030 samples ago as 0.25 and 0.75.
        const int nearIndex = (writeIndex + whole) & mask;
        const int farIndex = (writeIndex + whole + 1) & mask;
        const float dL = (1.0f - frac) * leftBuffer[(size_t) nearIndex] + frac * leftBuffer[(size_t) farIndex];
        const float dR = (1.0f - frac) * rightBuffer[(size_t) nearIndex] + frac * rightBuffer[(size_t) farIndex];

        if (feedforward)
        {
            // In pass-through the output keeps the input sample as it is.
            leftBuffer[(size_t) writeIndex] = inL;
            rightBuffer[(size_t) writeIndex] = inR;
            if (! passThrough)
            {
                left[i] = dL * gain + inL;
                right[i] = dR * gain + inR;
            }
        }
        else
        {
            // The output is flushed before it is both played and fed back around the loop, where
            // the decaying tail could turn denormal.
            leftBuffer[(size_t) writeIndex] = dL * gain + inL;
            dsp::flushDenormal (leftBuffer[(size_t) writeIndex]);
            rightBuffer[(size_t) writeIndex] = dR * gain + inR;
            dsp::flushDenormal (rightBuffer[(size_t) writeIndex]);
            left[i] = leftBuffer[(size_t) writeIndex];
            right[i] = rightBuffer[(size_t) writeIndex];
        }

        writeIndex = dsp::stepBackward (writeIndex, bufferSize);
    }

    delaySmoother.flush();
    envelope.flush();
    lfo.endBlock (n);
}

void GadgetN06::reset()
{
    delaySmoother.reset();
    writeIndex = 0;
    leftBuffer.fill (0.0f);
    rightBuffer.fill (0.0f);
    lfo.reset();
    envelope.reset();
}

template class WideLoops<GadgetN06>;
