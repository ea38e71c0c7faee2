// Writes the factory preset library: one folder per category, one ".pmt" file per preset,
// through the same code the plug-in uses to save presets, so the files are exactly what a
// user would get by saving these settings.
//
//     fretwerk-presets [output folder]      (default: presets)
//
// Re-running it rewrites every factory file; other ".pmt" files in the categories it
// writes are removed so that a renamed preset does not linger.

#include "core/ParameterBank.h"
#include "core/PresetManager.h"

#include <array>
#include <iostream>
#include <vector>

namespace
{
// Catalogue positions of the gadgets (the ALGO parameter).
enum Gadget
{
    comb = 0, gate, feedback, ladder, convolver, phaser, pickDelay, crusher,
    cassette, plate, formant, toneStack, rotary, swell
};

// Impulse choices of the convolver.
enum Impulse
{
    heartBeat = 0, metalPipe, metalPole, thickGlass, policeSiren, radarSignal, stream, glassVase
};

struct Slot
{
    int gadget;
    std::array<float, 4> controls;    // PRM1..PRM4, normalised; PRM4 is unused by three-control gadgets
    float inputDb = 0.0f;
    float outputDb = 0.0f;
    bool hot = false;
    int impulse = 0;
};

struct Preset
{
    const char* category;
    const char* name;
    std::vector<Slot> slots;           // slots in chain order; the rest stay off at their defaults
};

Slot withLevels (Slot s, float inputDb, float outputDb, bool hot = false)
{
    s.inputDb = inputDb;
    s.outputDb = outputDb;
    s.hot = hot;
    return s;
}

Slot withImpulse (Slot s, int impulse)
{
    s.impulse = impulse;
    return s;
}

// Free-running delay time in seconds at 44.1 kHz as the Delay knob position (the knob is cubed).
float delayKnob (double seconds)
{
    return (float) std::cbrt (seconds * 44100.0 / 524287.0);
}

const std::vector<Preset>& factoryPresets()
{
    // Output gains were set by rendering each preset over the built-in guitar clip: peaks a
    // few dB below full scale and a loudness close to the dry guitar's, so that stepping
    // through the library does not jump in level.
    static const std::vector<Preset> presets {
        // ---- Guitar: amp-like tones and the classic time effects ----------------------
        { "Guitar", "Clean Plate",
          { withLevels ({ toneStack, { 0.5f, 0.55f, 0.6f, 0.5f } }, 0.0f, 0.5f),
            { plate, { 0.15f, 0.5f, 0.25f, 0.5f } } } },
        { "Guitar", "Warm Crunch",
          { withLevels ({ toneStack, { 0.6f, 0.7f, 0.45f, 0.5f } }, 4.0f, 2.0f, true),
            { plate, { 0.1f, 0.6f, 0.15f, 0.35f } } } },
        { "Guitar", "Hot Lead Echo",
          { withLevels ({ toneStack, { 0.45f, 0.8f, 0.55f, 0.5f } }, 6.0f, -2.0f, true),
            { pickDelay, { 0.65f, 0.35f, 0.5f, 1.0f } },           // quarter notes at the host tempo
            { plate, { 0.2f, 0.55f, 0.2f, 0.55f } } } },
        { "Guitar", "Slapback Twang",
          { withLevels ({ toneStack, { 0.4f, 0.4f, 0.75f, 0.5f } }, 0.0f, -2.0f),
            { pickDelay, { delayKnob (0.1), 0.1f, 0.6f, 0.0f } } } },
        { "Guitar", "Blues Rotary",
          { withLevels ({ toneStack, { 0.55f, 0.65f, 0.5f, 0.5f } }, 3.0f, -2.0f, true),
            { rotary, { 0.5f, 0.5f, 0.5f, 0.0f } } } },
        { "Guitar", "Funk Envelope Filter",
          { withLevels ({ ladder, { 0.4f, 0.55f, 0.0f, 1.0f } }, 0.0f, -8.0f),
            { toneStack, { 0.5f, 0.5f, 0.65f, 0.5f }, 0.0f, 8.0f } } },
        { "Guitar", "Jangle Phase",
          { { phaser, { 0.4f, 0.35f, 0.3f, 0.5f } },
            { plate, { 0.1f, 0.4f, 0.2f, 0.4f } } } },

        // ---- Ambient: long tails, swells and washes --------------------------------------
        { "Ambient", "Endless Plate",
          { { plate, { 0.3f, 0.6f, 0.55f, 1.0f } } } },
        { "Ambient", "Volume Swell Pad",
          { withLevels ({ swell, { 0.6f, 0.4f, 0.0f, 0.5f } }, 0.0f, 8.0f),
            { pickDelay, { delayKnob (0.45), 0.55f, 0.3f, 0.0f } },
            { plate, { 0.25f, 0.55f, 0.45f, 0.9f } } } },
        { "Ambient", "Shimmer Glass",
          { withImpulse ({ convolver, { 0.6f, 0.9f, 0.75f, 0.5f } }, glassVase),
            withLevels ({ plate, { 0.2f, 0.3f, 0.4f, 0.85f } }, 0.0f, 4.0f) } },
        { "Ambient", "Slow Rotor Wash",
          { withLevels ({ rotary, { 0.2f, 0.5f, 0.7f, 0.0f } }, 0.0f, -2.0f),
            { plate, { 0.2f, 0.5f, 0.4f, 0.8f } } } },
        { "Ambient", "Ocean Stream",
          { withImpulse ({ convolver, { 0.45f, 0.85f, 0.7f, 0.5f } }, stream),
            { phaser, { 0.5f, 0.2f, 0.4f, 0.5f } },
            withLevels ({ plate, { 0.3f, 0.6f, 0.35f, 0.8f } }, 0.0f, 9.0f) } },
        { "Ambient", "Triplet Echo Cloud",
          { { pickDelay, { 0.55f, 0.5f, 0.3f, 1.0f } },             // quarter-note triplets
            { plate, { 0.25f, 0.5f, 0.4f, 0.85f } } } },

        // ---- Lo-Fi: worn media, small speakers and fewer bits ------------------------------
        { "Lo-Fi", "Cassette Memories",
          { withLevels ({ cassette, { 0.4f, 0.35f, 0.3f, 0.5f } }, 0.0f, 5.0f),
            { plate, { 0.1f, 0.7f, 0.15f, 0.4f } } } },
        { "Lo-Fi", "Worn Tape Wobble",
          { withLevels ({ cassette, { 0.3f, 0.8f, 0.45f, 0.5f } }, 0.0f, 5.0f) } },
        { "Lo-Fi", "8-Bit Crunch",
          { withLevels ({ crusher, { 0.35f, 0.15f, 0.8f, 0.5f } }, 0.0f, -6.0f) } },   // eight bits kept
        { "Lo-Fi", "Telephone Line",
          { withLevels ({ toneStack, { 0.0f, 1.0f, 0.2f, 0.5f } }, 0.0f, 0.0f),
            withLevels ({ crusher, { 0.3f, 0.05f, 0.62f, 0.5f } }, 0.0f, -6.0f) } },
        { "Lo-Fi", "AM Radio",
          { withLevels ({ crusher, { 0.2f, 0.1f, 0.68f, 0.5f } }, 0.0f, -2.0f),
            { cassette, { 0.2f, 0.15f, 0.5f, 0.5f } } } },
        { "Lo-Fi", "Dusty Tremolo",
          { { gate, { 0.62f, 0.5f, 0.5f, 0.5f } },
            withLevels ({ cassette, { 0.5f, 0.3f, 0.25f, 0.5f } }, 0.0f, 5.0f) } },

        // ---- Experimental: feedback, combs, talking filters and found sounds -----------------
        { "Experimental", "Controlled Feedback",
          { withLevels ({ feedback, { 0.92f, 0.55f, 0.5f, 0.5f } }, 0.0f, 4.0f) } },   // blooms as a note fades, then dies away
        { "Experimental", "Metal Comb Sweep",
          { withLevels ({ comb, { 0.5f, 0.8f, 0.3f, 0.5f } }, 0.0f, -3.0f) } },
        { "Experimental", "Talking Wah",
          { withLevels ({ formant, { 0.3f, 0.55f, 0.45f, 0.7f } }, 0.0f, -12.0f) } },
        { "Experimental", "Stutter Gate",
          { { gate, { 0.72f, 0.8f, 0.2f, 0.5f } },
            withLevels ({ crusher, { 0.25f, 0.05f, 0.9f, 0.5f } }, 0.0f, -2.0f) } },
        { "Experimental", "Siren Echo",
          { withImpulse ({ convolver, { 0.5f, 0.85f, 0.8f, 0.5f } }, policeSiren),
            withLevels ({ pickDelay, { 0.65f, 0.45f, 0.4f, 1.0f } }, 0.0f, 7.0f) } },
        { "Experimental", "Radar Sweep",
          { withImpulse ({ convolver, { 0.55f, 0.8f, 0.75f, 0.5f } }, radarSignal),
            withLevels ({ ladder, { 0.55f, 0.7f, 0.5f, 0.5f } }, 0.0f, 6.0f) } },
        { "Experimental", "Heartbeat Pulse",
          { withImpulse ({ convolver, { 0.4f, 0.8f, 0.85f, 0.5f } }, heartBeat),
            withLevels ({ gate, { 0.517f, 0.3f, 0.6f, 0.5f } }, 0.0f, 8.0f) } },   // about 72 beats a minute
        { "Experimental", "Resonant Ladder Drone",
          { withLevels ({ ladder, { 0.35f, 0.86f, 0.3f, 0.6f } }, 0.0f, 2.0f),
            { plate, { 0.3f, 0.5f, 0.35f, 0.9f } } } },
    };
    return presets;
}

void applyPreset (ParameterBank& bank, const Preset& preset)
{
    bank.resetToDefaults();
    bank.setPlainValue (ParameterBank::indexOf (0, ParameterBank::enabled), 0.0f);

    for (size_t s = 0; s < preset.slots.size() && s < (size_t) ParameterBank::numSlots; ++s)
    {
        const auto& slot = preset.slots[s];
        auto index = [s] (int kind) { return ParameterBank::indexOf ((int) s, kind); };

        bank.setPlainValue (index (ParameterBank::input), slot.inputDb);
        bank.setPlainValue (index (ParameterBank::output), slot.outputDb);
        bank.setPlainValue (index (ParameterBank::algo), (float) slot.gadget);
        for (int k = 0; k < 4; ++k)
            bank.values[(size_t) index (ParameterBank::prm1 + k)] = slot.controls[(size_t) k];
        bank.setPlainValue (index (ParameterBank::impulse), (float) slot.impulse);
        bank.setPlainValue (index (ParameterBank::hot), slot.hot ? 1.0f : 0.0f);
        bank.setPlainValue (index (ParameterBank::enabled), 1.0f);
    }
}
} // namespace

int main (int argc, char** argv)
{
    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "presets");
    ParameterBank bank;
    PresetManager library (&bank, root);

    juce::StringArray cleared;
    for (const auto& preset : factoryPresets())
    {
        const auto folder = root.getChildFile (preset.category);
        if (! cleared.contains (preset.category))
        {
            folder.createDirectory();
            for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "*.pmt"))
                old.deleteFile();
            cleared.add (preset.category);
        }

        applyPreset (bank, preset);
        const auto file = folder.getChildFile (juce::String (preset.name) + ".pmt");
        if (! library.savePreset (file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << preset.category << "/" << preset.name << ".pmt\n";
    }
    return 0;
}
