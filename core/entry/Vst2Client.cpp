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

// The client empties the calling-convention keyword for compilers other than Microsoft's,
// and MinGW's compiler has it built in: emptied here first, the client's definition is the
// same and stays quiet. cdecl is that compiler's default convention, so no call changes.
#if defined (__MINGW32__)
 #undef __cdecl
 #define __cdecl
#endif

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>

#if JUCE_WINDOWS && ! JUCE_64BIT && ! JUCE_MSVC
// Older 32-bit Windows hosts look for `main` instead of VSTPluginMain; the framework exports
// it only when built with Microsoft's compiler. It creates the effect the same way and hands
// it back as a 32-bit integer. The C++ name differs because a function called main is the
// program's own to the compiler; the assembler name carries the platform's underscore.
// The export is requested from the linker directly: the compiler would pass the assembler
// name on, and the linker adds the underscore once more and finds no such symbol.
extern "C" int fretwerkLegacyMain (Vst2::audioMasterCallback audioMaster) __asm__ ("_main");
extern "C" int fretwerkLegacyMain (Vst2::audioMasterCallback audioMaster)
{
    return (int) reinterpret_cast<juce::pointer_sized_int> (VSTPluginMain (audioMaster));
}

__asm__ (".section .drectve\n\t.ascii \" -export:main\"\n\t.text");
#endif
