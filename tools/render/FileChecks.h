#pragma once

#include <juce_core/juce_core.h>

// What the renderer checks before it reads a file a user named: nothing it reads may block it or
// never end.
namespace FileChecks
{
// "a folder", "a device", "a named pipe" or "a socket" for a name that leads (through any
// symbolic links) to something other than a regular file; empty for a regular file or for
// nothing at all.
juce::String describeIfNotAFile (const juce::File& file);

// A regular file that exists and can be opened; fails with a one-line message otherwise.
void requireReadableFile (const juce::File& file);

// A preset or state file whole. Anything but a regular file of at most a megabyte is refused
// before it is read: a device or a pipe could block the run or never end it.
juce::MemoryBlock readDocument (const juce::File& file);
} // namespace FileChecks
