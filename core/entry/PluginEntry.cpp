#include "core/FretwerkAudioProcessor.h"

// The factory every plug-in client calls to create one instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FretwerkAudioProcessor();
}
