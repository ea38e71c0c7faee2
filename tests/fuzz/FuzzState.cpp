#include "FuzzSupport.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// setStateInformation with anything a host might hand back: raw bytes, well wrapped text,
// lying lengths and wrong magic numbers. The state must stay usable afterwards.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static fuzz::Rig rig;
    auto& p = rig.processor;

    fuzz::Bytes in (data, size);
    const int mode = in.byte() % 4;
    const auto payload = in.take (in.remaining());

    juce::MemoryBlock chunk;
    if (mode == 0)
    {
        chunk.append (payload.getData(), payload.getSize());   // exactly what arrived
    }
    else
    {
        // The framework's header: magic number, then the text length, then text and a zero.
        juce::MemoryOutputStream out (chunk, false);
        out.writeInt (mode == 3 ? 0x12345678 : (int) 0x21324356);
        out.writeInt (mode == 2 ? (int) payload.getSize() + 1000000 : (int) payload.getSize());
        out.write (payload.getData(), payload.getSize());
        out.writeByte (0);
    }

    p.setStateInformation (chunk.getData(), (int) chunk.getSize());

    // Whatever was read, it saves and restores to itself. Values that are not numbers at all
    // (a host's NaN or infinity) are the exception: their text does not read back alike.
    juce::MemoryBlock saved, again;
    p.getStateInformation (saved);
    p.setStateInformation (saved.getData(), (int) saved.getSize());
    p.getStateInformation (again);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int) saved.getSize() - 9);
    if (! text.containsIgnoreCase ("nan") && ! text.containsIgnoreCase ("inf") && ! (saved == again))
    {
        fprintf (stderr, "%s\n", text.toRawUTF8());
        fuzz::expect (false, "state round trip");
    }

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, (float) (i % 7) * 0.1f);
        buffer.setSample (1, i, -0.3f);
    }
    p.prepareToPlay (44100.0, 64);
    p.processBlock (buffer, midi);
    fuzz::expect (fuzz::finite (buffer), "finite output after a restored state");
    return 0;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
