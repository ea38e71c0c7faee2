#include "FuzzSupport.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// The audio thread's view: a stream of MIDI bytes (running status, system exclusive, cut-off
// messages), parameter values of any bit pattern, learn requests, slot swaps, new rates and
// blocks of any size. After every block the output must be finite.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static fuzz::Rig rig;
    static const double rates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 };
    auto& p = rig.processor;
    rig.restart (44100.0, 256);

    fuzz::Bytes in (data, size);
    juce::AudioBuffer<float> buffer (2, 8192);
    juce::MidiBuffer midi;
    juce::Random random (1);
    int blocks = 0;

    while (! in.empty() && blocks < 64)
    {
        switch (in.byte() % 8)
        {
            case 0:
            {
                // Raw bytes: the framework decides how long the message is.
                const int position = in.byte();
                const auto bytes = in.take (in.byte() % 16 + 1);
                if (bytes.getSize() > 0)   // input ran out: a host never hands over no bytes
                    midi.addEvent (bytes.getData(), (int) bytes.getSize(), position);
                break;
            }
            case 1:
                midi.addEvent (juce::MidiMessage::controllerEvent (in.byte() % 16 + 1, in.byte() & 0x7f, in.byte() & 0x7f), in.byte());
                break;
            case 2:
            {
                const int index = in.byte() % 48 - 4;   // a few outside the table, too
                p.setParameter (index, in.anyFloat());
                break;
            }
            case 3:
                p.midiLearnIndex = (int) (std::int8_t) in.byte();
                break;
            case 4:
                p.swapSlots (in.byte() % 5, in.byte() % 5);
                break;
            case 5:
                p.prepareToPlay (rates[in.byte() % 8], in.byte() * 16 + 1);
                break;
            case 6:
                p.getParameterText (in.byte() % 40);
                break;
            default:
            {
                const int n = (int) ((in.byte() | (in.byte() << 8)) % 8192) + 1;
                buffer.setSize (2, n, false, false, true);
                const float level = (float) (in.byte() % 4) * 0.5f;
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));
                p.processBlock (buffer, midi);
                fuzz::expect (fuzz::finite (buffer), "finite output");
                midi.clear();
                ++blocks;
                break;
            }
        }
    }
    return 0;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
