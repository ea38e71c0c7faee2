#pragma once

#include <juce_core/juce_core.h>

// Every failure of the renderer ends the run with one line on stderr and a non-zero exit code:
// 1 for a file that cannot be used, 2 for a mistake on the command line.
struct Failure
{
    juce::String message;
    int exitCode;
};

[[noreturn]] inline void fail (const juce::String& message, int exitCode = 1)
{
    throw Failure { message, exitCode };
}
