#pragma once

#include <juce_core/juce_core.h>

// What the renderer checks before it reads or writes a file a user named: nothing it reads may
// block it or never end, and nothing it writes may replace the input, a device or a folder.
namespace FileChecks
{
// "a folder", "a device", "a named pipe" or "a socket" for a name that leads (through any
// symbolic links) to something other than a regular file; empty for a regular file or for
// nothing at all.
juce::String describeIfNotAFile (const juce::File& file);

// True if both names exist and lead to the same file: the same name spelt another way, or a
// hard or symbolic link to it.
bool sameFile (const juce::File& a, const juce::File& b);

// A regular file that exists and can be opened; fails with a one-line message otherwise.
void requireReadableFile (const juce::File& file);

// A preset or state file whole. Anything but a regular file of at most a megabyte is refused
// before it is read: a device or a pipe could block the run or never end it.
juce::MemoryBlock readDocument (const juce::File& file);

// Where a result is written.
struct Destination
{
    juce::File file;                // the regular file or new name that is replaced at the end
    bool standardOutput = false;

    juce::String describe() const;
};

// The place a result named with `option` may be written, or a failure (exit code 2) that says
// why not. A symbolic link stands for the file it leads to, which is written while the link stays
// a link; a link that leads nowhere is refused, as is a folder, a device, a pipe, a socket, or
// the input file under any name.
Destination checkDestination (const juce::File& requested, const juce::String& option, const juce::File& input);

// Standard output for the rendered WAV, unless it is a terminal that would only show noise.
Destination standardOutputDestination();
} // namespace FileChecks
