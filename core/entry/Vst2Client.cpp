// The framework's VST2 client, compiled with Fretwerk's own version numbering.
//
// VST2 hosts show the vendor version as a plain decimal number: 1.3.3 is reported as 133
// (major * 100 + minor * 10 + patch), both as the effect's version field and in answer to
// the vendor-version request. The other formats keep the framework's usual version code,
// so only this translation unit sees the change.
//
// The number is a constant rather than a literal so that the client's preprocessor checks,
// which assume the framework's hex encoding, leave it alone.

constexpr int fretwerkVst2VendorVersion = 133;

#undef JucePlugin_VersionCode
#define JucePlugin_VersionCode fretwerkVst2VendorVersion
#define JucePlugin_VSTChunkStructureVersion fretwerkVst2VendorVersion
#define JUCE_VST_RETURN_HEX_VERSION_NUMBER_DIRECTLY 1

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>
