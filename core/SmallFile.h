#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reading the small files Fretwerk takes from outside (presets, saved states, settings).
namespace SmallFile
{
// True for a regular file, also when reached through a symbolic link; false for folders,
// devices, pipes and sockets, which could block a read or never end it.
bool isRegular (const juce::File& file);

// The whole file, if it is regular and holds at most maxBytes; nothing otherwise.
std::optional<juce::MemoryBlock> read (const juce::File& file, size_t maxBytes);

// Far more than any preset, state or settings file of ours (a few kilobytes).
constexpr size_t maxDocumentBytes = 1 << 20;
} // namespace SmallFile
