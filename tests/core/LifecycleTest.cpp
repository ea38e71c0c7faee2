/*
 * Drives a processor through what a host does over a session: it prepares, processes and releases
 * the processor again and again at changing rates and block sizes. It also destroys processors
 * right after an impulse parameter is set, and opens and closes the editor two hundred times. Each
 * test checks only that output stays finite, that the calls complete and that no editor stays
 * active afterwards.
 */
#include "editor/FretwerkAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <cmath>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// What a host does over a session, again and again. In the address-sanitizer build the leak
// checker runs when each of these finishes, so a lost object or buffer fails it.

namespace
{
// Scans every sample of every channel and stops at the first NaN or infinity; an empty buffer
// counts as finite.
bool blockIsFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

// Sets the algo parameters of slots 0 and 1 to the normalized values 4/13 and 8/13 and switches
// slot 1 on; both tests call it before preparing.
void selectConvolvingGadgets (FretwerkAudioProcessor& p)
{
    p.setParameter (ParameterBank::indexOf (0, ParameterBank::algo), 4.0f / 13.0f);
    p.setParameter (ParameterBank::indexOf (1, ParameterBank::algo), 8.0f / 13.0f);
    p.setParameter (ParameterBank::indexOf (1, ParameterBank::enabled), 1.0f);
}
} // namespace

TEST (Lifecycle, PrepareAndReleaseCyclesWithChangingRatesAndBlocks)
{
    FretwerkAudioProcessor p;
    selectConvolvingGadgets (p);
    const double rates[] = { 44100.0, 96000.0, 8000.0, 192000.0, 48000.0 };
    const int blocks[] = { 64, 4096, 1, 511, 256 };
    juce::MidiBuffer midi;

    // Twenty cycles walk the five rate and block pairs four times each; cycle 7, for example,
    // prepares at 8000 Hz with a block of one sample and then processes two.
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        const int block = blocks[cycle % 5];
        p.prepareToPlay (rates[cycle % 5], block);
        juce::AudioBuffer<float> buffer (2, block * 2);   // longer than prepared, too
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            buffer.setSample (0, i, std::sin (0.01f * (float) i));
            buffer.setSample (1, i, 0.5f);
        }
        p.processBlock (buffer, midi);
        ASSERT_TRUE (blockIsFinite (buffer)) << "cycle " << cycle;
        p.releaseResources();
    }
}

// The engines' workers are still decoding and resampling when the processor goes.
TEST (Lifecycle, ProcessorsDestroyedWhileImpulsesLoad)
{
    for (double rate : { 192000.0, 48000.0, 88200.0, 44100.0 })
    {
        for (int i = 0; i < 3; ++i)
        {
            auto p = std::make_unique<FretwerkAudioProcessor>();
            selectConvolvingGadgets (*p);
            // With i the block size grows as 512, 1024 and 2048.
            p->prepareToPlay (rate, 512 << i);
            p->setParameter (ParameterBank::indexOf (0, ParameterBank::impulse), 1.0f);
            p.reset();
        }
    }
}

TEST (Lifecycle, EditorOpenedAndClosedTwoHundredTimes)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::TemporaryFile gameSettings (".ini");
    FretwerkAudioProcessor p;

    for (int i = 0; i < 200; ++i)
    {
        // The unique_ptr deletes each editor at the end of its iteration, so none should remain
        // active after the loop.
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        if (auto* e = dynamic_cast<FretwerkAudioProcessorEditor*> (editor.get()))
            e->aboutTab->getGame().board.settingsFile = gameSettings.getFile();
    }
    EXPECT_EQ (p.getActiveEditor(), nullptr);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
