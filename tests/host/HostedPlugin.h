#pragma once

// Loads the VST3 or LV2 build of Fretwerk through the framework's hosting classes, as a host
// application does. The format object must outlive the instances it made, so the loader
// keeps every format it used.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

enum class HostedFormat { vst3, lv2 };

class HostedPluginLoader
{
public:
    std::unique_ptr<juce::AudioPluginInstance> load (HostedFormat which, double sampleRate, int blockSize)
    {
        std::unique_ptr<juce::AudioPluginFormat> format;
        juce::OwnedArray<juce::PluginDescription> found;

        if (which == HostedFormat::vst3)
        {
            format = std::make_unique<juce::VST3PluginFormat>();
            format->findAllTypesForFile (found, FRETWERK_VST3_BUNDLE);
        }
        else
        {
            format = std::make_unique<juce::LV2PluginFormat>();
            for (const auto& uri : format->searchPathsForPlugins (juce::FileSearchPath (FRETWERK_LV2_FOLDER), true, false))
                if (uri.containsIgnoreCase ("fretwerk"))
                    format->findAllTypesForFile (found, uri);
        }

        if (found.isEmpty())
            return nullptr;

        juce::String error;
        auto instance = format->createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
        formats.push_back (std::move (format));
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->prepareToPlay (sampleRate, blockSize);
        }
        return instance;
    }

private:
    std::vector<std::unique_ptr<juce::AudioPluginFormat>> formats;
};
