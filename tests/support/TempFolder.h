#pragma once

#include <juce_core/juce_core.h>

// A fresh folder in the system's temporary location, removed with everything in it. The
// random name keeps test processes that run in parallel out of each other's folders.
struct TempFolder
{
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("fretwerk-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                                               "", false))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    juce::File write (const juce::String& relativePath, const juce::String& text) const
    {
        auto f = folder.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    juce::File folder;
};
