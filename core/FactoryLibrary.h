#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The factory presets that the standalone program carries inside itself, and their first copy
// into the user's library. The plug-ins find theirs in the folder beside their library file;
// the program, whose own file is called "Fretwerk", keeps its whole library in the user's
// folder, which is empty on a new machine until something fills it.
namespace FactoryLibrary
{
struct Preset
{
    juce::String category, fileName;   // plain names: "Guitar", "Clean Plate.pmt"
    juce::MemoryBlock bytes;
};

// The presets of a zip archive laid out as the source tree's presets/ folder, one
// "<Category>/<Name>.pmt" per entry. Entries of any other shape are passed over.
std::vector<Preset> unpack (const void* zipData, size_t numBytes);

struct Outcome
{
    bool libraryHadPresets = false;   // then nothing was written
    int written = 0;
    int alreadyThere = 0;             // names that were taken already, left as they were
    juce::StringArray failures;       // "<Category>/<Name>.pmt" of each file that could not be written
};

// Writes the presets into the library below root, with their category folders, when the
// library holds no preset at all (as its menus would list them); a library with any preset is
// left as it is. Even then nothing is overwritten: each file is written beside its place first
// and linked into it only if the name is still free, so two programs starting at once, or
// anything that appeared under that name meanwhile, keep what is there.
Outcome fillIfEmpty (const juce::File& root, const std::vector<Preset>& presets);

// One line for the user when some presets could not be written; empty otherwise.
juce::String describe (const Outcome& outcome, const juce::File& root);
} // namespace FactoryLibrary
