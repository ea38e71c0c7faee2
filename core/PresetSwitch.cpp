#include "PresetSwitch.h"

#include <algorithm>
#include <cmath>

void PresetSwitch::prepare (double sampleRate)
{
    step = 1.0f / (float) std::max (1.0, std::round (fadeSeconds * sampleRate));
    longestWait = (std::int64_t) std::round (longestWaitSeconds * sampleRate);
    stage = Stage::playing;
    gain = 1.0f;
    fadeFrom = 0;
    anythingPlayed = false;
    program = -1;
    silent = false;
    loaded = false;
    switching = false;
}

void PresetSwitch::enter (Stage next) noexcept
{
    stage = next;
    switching.store (next != Stage::playing, std::memory_order_release);
}

void PresetSwitch::request (int newProgram, int offset) noexcept
{
    program.store (newProgram, std::memory_order_release);

    switch (stage)
    {
        case Stage::playing:
        case Stage::fadingIn:
            loaded = false;
            if (! anythingPlayed && offset <= 0)
            {
                // Nothing has sounded yet: there is nothing to fade out, nor any reason to
                // fade the new sound in.
                gain = 0.0f;
                fadeInAfterLoad = false;
                startWaiting();
            }
            else
            {
                fadeFrom = offset;
                fadeInAfterLoad = true;
                enter (Stage::fadingOut);
            }
            break;

        case Stage::waiting:
            // The message thread may already have taken the previous request: it loads again.
            silent.store (true, std::memory_order_release);
            break;

        case Stage::fadingOut:
            break;   // the fade goes on; the latest program is the one loaded after it
    }
}

void PresetSwitch::startWaiting() noexcept
{
    waited = 0;
    enter (Stage::waiting);
    silent.store (true, std::memory_order_release);
}

int PresetSwitch::takeProgramToLoad() noexcept
{
    if (! silent.exchange (false, std::memory_order_acq_rel))
        return -1;
    return program.exchange (-1, std::memory_order_acq_rel);
}

void PresetSwitch::finishLoad() noexcept
{
    loaded.store (true, std::memory_order_release);
}

void PresetSwitch::beginBlock (bool soundReady) noexcept
{
    if (stage != Stage::waiting)
        return;

    // Done once the load is finished, no newer request waits, and the sound is ready.
    const bool done = loaded.load (std::memory_order_acquire) && program.load (std::memory_order_acquire) == -1;
    if (done && (soundReady || waited >= longestWait))
    {
        loaded = false;
        if (fadeInAfterLoad)
            enter (Stage::fadingIn);
        else
        {
            gain = 1.0f;
            enter (Stage::playing);
        }
        return;
    }

    if (! done && waited >= longestWait)
    {
        // Nobody loads: keep the old sound rather than silence.
        program = -1;
        silent = false;
        enter (Stage::fadingIn);
    }
}

void PresetSwitch::apply (float* left, float* right, int numSamples) noexcept
{
    if (stage == Stage::playing)
    {
        anythingPlayed = anythingPlayed || numSamples > 0;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (stage == Stage::fadingOut && i >= fadeFrom)
        {
            gain = std::max (0.0f, gain - step);
            if (gain == 0.0f)
                startWaiting();
        }
        else if (stage == Stage::fadingIn)
        {
            gain = std::min (1.0f, gain + step);
            if (gain == 1.0f)
                enter (Stage::playing);
        }
        left[i] *= gain;
        right[i] *= gain;
    }

    if (stage == Stage::waiting)
    {
        waited += numSamples;
        // Silence has been heard: the new sound comes in with a fade after all.
        fadeInAfterLoad = fadeInAfterLoad || numSamples > 0;
    }
    fadeFrom = 0;
    anythingPlayed = anythingPlayed || numSamples > 0;
}
