#pragma once

#include <string>

namespace bench
{
// How many processors the many-instance cases run side by side, as a host with that many tracks.
constexpr int manyInstances = 16;

// Besides the default chain, the many-instance cases run the plate reverb (by catalogue index)
// in every slot: every sample it reads and writes some forty cells spread over lines sized for
// 192 kHz, and of all the gadgets its instances slowed each other down most when measured.
constexpr int memoryHeavyGadget = 9;

// The name of a many-instance case: "default" for the default chain (gadget 0), "algoN" for
// gadget N in every slot.
std::string instancesCaseName (int gadget, int count);

// Registers the audio-thread benchmarks; names are "kind/what/setting/rate/block".
void registerAudioBenchmarks();

// Registers construction, preparation, state and preset benchmarks.
void registerLifecycleBenchmarks();
} // namespace bench
