#pragma once

namespace bench
{
// Registers the audio-thread benchmarks; names are "kind/what/setting/rate/block".
void registerAudioBenchmarks();

// Registers construction, preparation, state and preset benchmarks.
void registerLifecycleBenchmarks();
} // namespace bench
