#pragma once

namespace bench
{
// How many processors the many-instance case runs side by side, as a host with that many tracks.
constexpr int manyInstances = 16;

// Registers the audio-thread benchmarks; names are "kind/what/setting/rate/block".
void registerAudioBenchmarks();

// Registers construction, preparation, state and preset benchmarks.
void registerLifecycleBenchmarks();
} // namespace bench
