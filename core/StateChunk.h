#pragma once

#include "ParameterBank.h"
#include "PresetManager.h"

#include <juce_core/juce_core.h>

// The host's opaque state: one line of XML with the forty values, their controller
// assignments and the current preset, inside the framework's byte-block wrapping
// (magic number, text length, text, a zero byte).
namespace StateChunk
{
constexpr juce::uint32 magicNumber = 0x21324356;

void write (const ParameterBank& bank, const juce::File& currentPreset, juce::MemoryBlock& dest);

// Restores the preset reference and then the chunk's own values. Data that cannot be read
// changes nothing and gives false; the caller still cancels learning, re-applies and
// broadcasts.
bool read (const void* data, int sizeInBytes, ParameterBank& bank, PresetManager& presets);
} // namespace StateChunk
